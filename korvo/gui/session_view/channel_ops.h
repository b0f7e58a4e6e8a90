// korvo/gui/session_view/channel_ops.h — the chat's operations on channels, as the contacts panel
// and the chat page call them. Edits of the local stores run on the caller's thread; anything
// that talks to another device runs on a new thread and reports only through the shared
// snapshot. None of them waits for a worker.
//   session_view::invite_to_channel(chat, channel_id, device_id);
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/person_chat.h"

namespace korvo::gui::session_view {

inline constexpr std::string_view kNameTheChannel = "Name the channel.";

// A new channel owned by this device: "Name the channel." for a name of blanks and "#" only,
// "Could not save the channel: {}" when the store fails.
std::expected<void, std::string> create_channel(PersonChat& chat, std::string_view name,
                                                const std::vector<std::string>& members);
// Leaves the channel and forgets its lines; its thread closes when it is open.
void leave_channel(PersonChat& chat, std::string_view channel_id);

// Member changes of a channel this device owns, on a worker: the outcome (with the members that
// missed the announcement) is published, then one poll pass runs with checks allowed.
void invite_to_channel(const std::shared_ptr<PersonChat>& chat, std::string channel_id,
                       std::string device_id);
void remove_from_channel(const std::shared_ptr<PersonChat>& chat, std::string channel_id,
                         std::string device_id);

// Attaches or detaches a followed agent and announces it in the channel from a worker; nothing
// for a channel that does not exist or an agent the snapshot does not list.
void set_channel_agent(const std::shared_ptr<PersonChat>& chat, std::string_view channel_id,
                       std::string_view agent, bool attach);

}  // namespace korvo::gui::session_view
