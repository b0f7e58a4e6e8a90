// korvo/gui/session_view/contact_ops.h — the chat's operations on contacts, pairing requests and
// channels, as the contacts panel and the chat page call them. Edits of the local stores run on
// the caller's thread; anything that talks to another device runs on a new thread and reports
// only through the shared snapshot. None of them waits for a worker.
//   if (auto error = session_view::submit_tolka_input(chat, pasted, name)) panel.notice = *error;
//   session_view::invite_to_channel(chat, channel_id, device_id);
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/person_chat.h"

namespace korvo::gui::session_view {

inline constexpr std::string_view kOwnId = "That is this device's own ID.";
inline constexpr std::string_view kNameTheChannel = "Name the channel.";
inline constexpr std::string_view kContactGone = "That contact is no longer in the list.";

// Adds a contact from a device ID or ticket: the parse error's text, or kOwnId for this device,
// and nothing starts; otherwise none, and a worker probes the device (a tolka agent is refused
// with the agent-not-a-person notice; an unreachable device is still added), adds it, publishes
// the outcome and starts a presence check.
std::optional<std::string> submit_tolka_input(const std::shared_ptr<PersonChat>& chat,
                                              std::string_view target_text, std::string_view name);

// Accepts the device's pairing request on a worker (the chat jobs' accept job).
void accept_request(const std::shared_ptr<PersonChat>& chat, std::string device_id);
// Store edits on the caller's thread; a failure is dropped (the next poll shows the stores).
void dismiss_request(PersonChat& chat, std::string_view device_id);
void rename_contact(PersonChat& chat, std::string_view device_id, std::string_view name);

// Removes a person contact with its outbox; its thread closes when it is open.
void remove_contact(PersonChat& chat, std::string_view device_id);
// Removes a tolka agent contact with everything remembered of it, and drops it from the state.
void remove_contact_now(PersonChat& chat, std::string_view device_id);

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

// Opens nothing when `thread` is the open one. UI thread.
void close_thread_if_open(const std::shared_ptr<tolka_social::SocialState>& state,
                          const tolka_social::OpenThread& thread);

}  // namespace korvo::gui::session_view
