// korvo_client/tolka/peer/members.cpp — the owner's membership changes: inviting a contact and
// removing a member, each announced to the channel's member contacts.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo_client::tolka::peer {
namespace {

constexpr std::size_t kShortMemberChars = 8;

TolkaError channel_gone() { return TolkaError::Message{"That channel is no longer in the list."}; }

}  // namespace

std::expected<channels::Channel, TolkaError> Local::owned_channel(
    const std::string& channel) const {
  auto found = channels_->get(channel);
  if (!found) return std::unexpected(channel_gone());
  if (found->owner != id()) {
    return std::unexpected(
        TolkaError::Refused{"not_owner", "Only the owner of a channel can add or remove members."});
  }
  return std::move(*found);
}

std::expected<Delivery, TolkaError> Local::invite_to_channel(const std::string& channel,
                                                             const contacts::Contact& contact,
                                                             const std::string& request) const {
  auto owned = owned_channel(channel);
  if (!owned) return std::unexpected(std::move(owned.error()));
  if (!channels_->invite(channel, contact.id)) return std::unexpected(channel_gone());
  auto updated = channels_->get(channel);
  if (!updated) return std::unexpected(channel_gone());
  return fan_out(*updated, member_contacts(*directory_, *updated),
                 ChannelMessage{.text = "invited " + contact.name,
                                .request = request,
                                .added = {contact.id},
                                .removed = {},
                                .as = std::nullopt,
                                .reply = std::nullopt});
}

std::expected<Delivery, TolkaError> Local::remove_from_channel(const std::string& channel,
                                                               const std::string& member,
                                                               const std::string& request) const {
  auto owned = owned_channel(channel);
  if (!owned) return std::unexpected(std::move(owned.error()));
  // Taken before the removal, so that the removed member hears of it too.
  const std::vector<contacts::Contact> told = member_contacts(*directory_, *owned);
  const auto contact = directory_->contact(member);
  const std::string name = contact ? contact->name : member.substr(0, kShortMemberChars);
  const std::vector<std::string> removed{member};
  channels_->remove_members(channel, removed);
  auto updated = channels_->get(channel);
  if (!updated) return std::unexpected(channel_gone());
  return fan_out(*updated, told,
                 ChannelMessage{.text = "removed " + name,
                                .request = request,
                                .added = {},
                                .removed = removed,
                                .as = std::nullopt,
                                .reply = std::nullopt});
}

}  // namespace korvo_client::tolka::peer
