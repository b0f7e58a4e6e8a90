// korvo/gui/session_view/contact_ops.h — the chat's operations on contacts and pairing requests,
// as the contacts panel and the chat page call them (channels: channel_ops.h). Edits of the local stores run on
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

// Opens nothing when `thread` is the open one. UI thread.
void close_thread_if_open(const std::shared_ptr<tolka_social::SocialState>& state,
                          const tolka_social::OpenThread& thread);

}  // namespace korvo::gui::session_view
