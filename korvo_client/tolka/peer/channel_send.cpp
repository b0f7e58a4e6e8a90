// korvo_client/tolka/peer/channel_send.cpp — "chan.send": a channel line from a member, with the
// membership changes its owner announces, and the mentions of this device's agents in it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/mention/mentioned.h"
#include "korvo_client/tolka/peer/params.h"
#include "korvo_client/tolka/peer/service.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo_client::tolka::peer {
namespace {

// Takes in a channel line from another device, applies the membership changes it announces and
// tells the rest of the program about it. chan_send validates the request first, then updates the
// channel list, then stores the line, and emits events only for a line that was newly stored.
// raise_mentions runs last and picks out the attached agents that the text names. Channel IDs are
// lowered before use, so that one channel has one thread, "#" plus its ID.
constexpr std::size_t kChannelIdChars = 16;

// Lowers ASCII letters only, whatever the locale: "0123456789ABCDEF" becomes "0123456789abcdef",
// and other bytes stay as they are.
std::string ascii_lower_of_id(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Accepts both letter cases; the caller lowers the ID afterwards.
bool is_channel_id(std::string_view text) {
  return text.size() == kChannelIdChars && std::ranges::all_of(text, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// The string elements of the array `key`, each through `map`; empty when it is not an array.
template <class Map>
std::vector<std::string> string_elements(const Json& params, const char* key, Map map) {
  std::vector<std::string> out;
  const auto it = params.find(key);
  if (it == params.end() || !it->is_array()) return out;
  // Elements that are not strings are skipped, so one odd entry does not refuse the message.
  for (const Json& element : *it) {
    if (element.is_string()) out.push_back(map(element.get_ref<const std::string&>()));
  }
  return out;
}

bool holds_id(const std::vector<std::string>& ids, std::string_view id) {
  return std::ranges::find(ids, id) != ids.end();
}

}  // namespace

// Refusals come in a fixed order: sender, content, channel ID, membership. A blank message with a
// bad channel ID is therefore refused for its content. A success answers with an empty object,
// even when nothing was stored.
std::expected<Json, wire::WireError> PeerService::chan_send(const std::string& caller,
                                                            const Json& params) {
  auto contact = contact_or_knock(caller);
  if (!contact) return std::unexpected(std::move(contact.error()));
  auto content = content_param(params);
  if (!content) return std::unexpected(std::move(content.error()));
  const auto raw_id = string_param(params, "channel");
  if (!raw_id || !is_channel_id(*raw_id)) {
    return std::unexpected(
        wire::WireError("missing_field", "A channel message names its channel."));
  }
  const std::string id = ascii_lower_of_id(*raw_id);
  const std::string name(string_param(params, "name").value_or("channel"));
  std::vector<std::string> members =
      string_elements(params, "members", [](const std::string& s) { return s; });
  // The sender counts as a member even if its own list leaves it out; [C] sent by A becomes [C,
  // A].
  members.push_back(caller);
  const std::string owner = ascii_lower_of_id(string_param(params, "owner").value_or(""));
  const std::vector<std::string> added = string_elements(params, "added", ascii_lower_of_id);
  const std::vector<std::string> removed = string_elements(params, "removed", ascii_lower_of_id);

  bool from_owner = false;
  // Membership is checked only for a channel already in the list; an unknown one passes and is
  // learned below. Ownership is judged by the stored owner, not by the "owner" in the request.
  if (const auto known = parts_.channels->get(id)) {
    if (!holds_id(known->members, caller)) {
      return std::unexpected(wire::WireError("not_member", "You are not in that channel."));
    }
    from_owner = !known->owner.empty() && known->owner == caller;
  }
  const std::string self = ascii_lower_of_id(parts_.id);
  const std::string thread = "#" + id;
  // Has to come before learn, which reports a channel as Left and would end the call without
  // storing the line that adds this device back.
  if (holds_id(added, self)) parts_.channels->rejoin(id);
  if (from_owner) {
    // Returns before the line is stored, as storing it would bring back the thread just forgotten.
    if (holds_id(removed, self)) {
      // Leaving is recorded in memory even when the save fails; the caller is not told.
      (void)parts_.channels->remove(id);
      parts_.chats->forget(thread);
      return Json::object();
    }
    parts_.channels->restore(id, added);
    if (!removed.empty()) parts_.channels->remove_members(id, removed);
  }
  if (parts_.channels->learn(id, name, members, parts_.id, caller, owner) ==
      channels::Learned::Left) {
    return Json::object();
  }

  // Read again after learn, so that the event carries the name of a channel learned from this very
  // line.
  const auto channel = parts_.channels->get(id);
  const std::string request(string_param(params, "requestId").value_or(""));
  const std::optional<std::string> as = as_param(params);
  auto stored = parts_.chats->add_replying(thread, *content, false, request, caller, as,
                                           Quote::from_params(params));
  if (!stored) return std::unexpected(store_failure());
  // False means the line was not added, as when a sender repeats a requestId; the repeat is
  // answered like the first but raises no second event.
  if (*stored) {
    emit(Line{thread, caller, speaker_name(contact->name, as), *content,
              channel ? std::optional<std::string>(channel->name) : std::nullopt});
    // A line spoken for someone (an agent's answer among them) calls on no agent, so agents
    // cannot set each other off.
    if (!as) raise_mentions(id, thread, *content);
  }
  return Json::object();
}

// Emits one Mention for each name that mentioned finds among the agents that are both attached to
// the channel and in the current daemon list.
void PeerService::raise_mentions(const std::string& channel, const std::string& thread,
                                 const std::string& content) {
  const std::vector<std::string> attached = parts_.channels->agents(channel);
  std::vector<Daemon> kept = parts_.daemons->copy();
  // Filtering before the names are collected keeps an unattached agent from being called on, even
  // when the text names it.
  std::erase_if(kept, [&](const Daemon& d) { return !holds_id(attached, d.id); });
  std::vector<std::string> names;
  names.reserve(kept.size());
  for (const Daemon& d : kept) names.push_back(d.name);
  for (const std::string& name : mention::mentioned(content, names)) {
    // Should two attached agents share a name, the first in the list is the one called on.
    const auto entry = std::ranges::find(kept, name, &Daemon::name);
    emit(Mention{thread, entry->id, entry->name});
  }
}

}  // namespace korvo_client::tolka::peer
