// korvo_client/tolka/peer/sending.cpp — this person's lines to a contact ("chat.send") and to
// every member contact of a channel ("chan.send", one thread per member), and the own line
// stored once the message was taken.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/node/call_error.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/peer/send_params.h"
#include "korvo_client/tolka/target.h"

namespace korvo_client::tolka::peer {
namespace {

// Delivers a line over the node first and records it locally afterwards, so a refused or
// unreachable send leaves no own line behind. A direct line is one blocking call; a channel line
// goes to the members found in the directory at once, on a thread each, and the outcomes are then
// folded into one delivery or one error. Both paths share a single call helper, which dials a
// contact's ticket when there is one and its bare ID otherwise. When the members that answered all
// say this device has left, the channel and its thread are dropped here as well.
std::expected<void, TolkaError> call_contact(const node::Node& node,
                                             const contacts::Contact& contact,
                                             std::string_view method, const Json& params) {
  auto target = parse_target(contact.ticket ? *contact.ticket : contact.id);
  if (!target) return std::unexpected(std::move(target.error()));
  auto answer = node.call(target->addr, method, params);
  if (!answer) return std::unexpected(call_error(*target, answer.error()));
  return {};
}

// A failure of another kind, such as an unreachable peer, gives a null pointer here and so counts
// as false.
bool refused_not_member(const TolkaError& error) {
  const auto* refused = error.get_if<TolkaError::Refused>();
  return refused && refused->code == "not_member";
}

// One member's outcome; none when its thread ended before it could say.
using MemberOutcome = std::optional<std::expected<void, TolkaError>>;

}  // namespace

// Members without a directory entry are skipped, so the result can be shorter than the channel's
// list, down to empty; the order of the rest is kept.
std::vector<contacts::Contact> member_contacts(const contacts::Directory& directory,
                                               const channels::Channel& channel) {
  std::vector<contacts::Contact> out;
  for (const std::string& member : channel.members) {
    if (auto contact = directory.contact(member)) out.push_back(std::move(*contact));
  }
  return out;
}

std::expected<void, TolkaError> Local::send_replying(const contacts::Contact& contact,
                                                     const std::string& text,
                                                     const std::string& request,
                                                     const std::optional<std::string>& as,
                                                     const std::optional<Quote>& reply) const {
  auto sent = call_contact(node_, contact, "chat.send", chat_send_params(text, request, as, reply));
  if (!sent) return sent;
  // A failed write of an own line stays in memory and is logged by the store.
  (void)chats_->add_replying(contact.id, text, true, std::nullopt, std::nullopt, as, reply);
  return {};
}

// Looks the member contacts up anew for each line, and leaves `added` and `removed` empty because
// a plain line changes no membership.
std::expected<Delivery, TolkaError> Local::send_channel_replying(
    const channels::Channel& channel, const std::string& text, const std::string& request,
    const std::optional<std::string>& as, const std::optional<Quote>& reply) const {
  return fan_out(
      channel, member_contacts(*directory_, channel),
      ChannelMessage{
          .text = text, .request = request, .added = {}, .removed = {}, .as = as, .reply = reply});
}

// A direct line has one recipient, so it yields either one reached name or an error; `failed`
// stays empty on that path.
std::expected<Delivery, TolkaError> Local::say_replying(const Recipient& to,
                                                        const std::string& text,
                                                        const std::string& request,
                                                        const std::optional<std::string>& as,
                                                        const std::optional<Quote>& reply) const {
  if (const auto* channel = std::get_if<channels::Channel>(&to)) {
    return send_channel_replying(*channel, text, request, as, reply);
  }
  const auto& contact = std::get<contacts::Contact>(to);
  auto sent = send_replying(contact, text, request, as, reply);
  if (!sent) return std::unexpected(std::move(sent.error()));
  return Delivery{.reached = {contact.name}, .failed = {}};
}

std::expected<Delivery, TolkaError> Local::fan_out(const channels::Channel& channel,
                                                   const std::vector<contacts::Contact>& members,
                                                   const ChannelMessage& message) const {
  // Built once and shared by reference among the threads, which only read it; it has to outlive
  // the block that joins them.
  const Json params = chan_send_params(channel, id(), message);
  // Sized up front so that each thread writes its own slot: no lock is needed and no reallocation
  // can move a slot under a running thread.
  std::vector<MemberOutcome> outcomes(members.size());
  {
    // The inner scope is what makes reading the outcomes valid: leaving it destroys the jthreads,
    // which joins them. If starting a thread throws, those already running are joined too, while
    // the data they refer to still exists.
    std::vector<std::jthread> calls;
    calls.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      calls.emplace_back([this, &members, &params, &outcomes, i] {
        // An exception that left a thread's function would end the whole process through
        // std::terminate.
        try {
          outcomes[i] = call_contact(node_, members[i], "chan.send", params);
        } catch (...) {
          // An abnormal end counts as neither reached nor failed.
        }
      });
    }
  }  // every call has been joined here

  Delivery delivery;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!outcomes[i]) continue;
    if (*outcomes[i]) {
      delivery.reached.push_back(members[i].name);
    } else {
      delivery.failed.emplace_back(members[i].name, std::move(outcomes[i]->error()));
    }
  }
  // One member reached is enough for success, with the others listed as failed. With no member
  // contacts both lists are empty, so this is skipped and the line is stored with an empty
  // delivery.
  if (delivery.reached.empty() && !delivery.failed.empty()) {
    // One differing failure keeps the channel: if B answers not_member and C is unreachable, C may
    // still count this device as a member.
    const bool all_not_member = std::ranges::all_of(
        delivery.failed, [](const auto& failure) { return refused_not_member(failure.second); });
    if (all_not_member) {
      // Every member says this device has left: the channel goes here too. The store logs
      // its own save failure.
      (void)channels_->remove(channel.id);
      // Channel threads are keyed by "#" and the channel ID, which must match the key used when
      // the line is stored below.
      chats_->forget("#" + channel.id);
      return std::unexpected(
          TolkaError::Refused{"not_member", "You are no longer in that channel."});
    }
    // The last failure in member order, not in time: with B refusing and C unreachable, the caller
    // gets C's error.
    return std::unexpected(std::move(delivery.failed.back().second));
  }
  (void)chats_->add_replying("#" + channel.id, message.text, true, std::nullopt, std::nullopt,
                             message.as, message.reply);
  return delivery;
}

}  // namespace korvo_client::tolka::peer
