// korvo/gui/tolka_panel/panel_texts.h — the contacts panel's fixed texts and the pure rules behind
// its shorter lines: how this device's ID is shown, what a channel's row says of its members, and
// which one message the status line carries. None of them fails.
//   auto line = tolka_panel::status_line({.action_error = error, .snapshot = &snapshot});
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/chat_social.h"

namespace korvo::gui::tolka_panel {

inline constexpr std::string_view kTitle = "tolka";
inline constexpr std::string_view kIntroduction =
    "Every korvo is a tolka. Talk to the people you add, and to a durable tolka agent that keeps "
    "its conversations across restarts.";
inline constexpr std::string_view kReachable = "Let contacts reach this korvo";
inline constexpr std::string_view kTurnOnHint =
    "Turn this on to get a device ID, add contacts and connect tolka agents.";
inline constexpr std::string_view kThisDevice = "THIS DEVICE";
inline constexpr std::string_view kNoIdentity = "No identity yet";
inline constexpr std::string_view kCopyId = "Copy ID";
inline constexpr std::string_view kDeviceHint =
    "Your device ID is how others find you, and how a tolka agent knows it is you. Only people "
    "you add can message you.";
inline constexpr std::string_view kChannels = "CHANNELS";
inline constexpr std::string_view kNoChannels =
    "No channels yet. A channel is a named room for several of your contacts; mention an agent "
    "in it with @name to bring it in.";
inline constexpr std::string_view kJustYou = "just you";
inline constexpr std::string_view kLeave = "Leave";
inline constexpr std::string_view kNewChannel = "New channel";
inline constexpr std::string_view kCreate = "Create";
inline constexpr std::string_view kYourDeviceId = "your device ID";
// An action before the chat's stores are open (the first moments after start).
inline constexpr std::string_view kChatNotOpen = "The chat is not running.";

// An ID of at least this many characters is shortened to its ends.
inline constexpr std::size_t kShortenedFrom = 21;
// How many characters of each end a shortened ID keeps.
inline constexpr std::size_t kIdEndChars = 10;

// "No identity yet" without an ID (or with an empty one); an ID of fewer than 21 characters
// whole; a longer one as its first 10 characters, "…" and its last 10. Characters are Unicode
// scalar values.
std::string device_id_text(const std::optional<std::string>& device_id);

// "Copied {}." with what was copied.
std::string copied_notice(std::string_view what);

// The channel row's second line: the members' names joined by ", " (a contact's name, else the
// first 8 characters of the device ID), or "just you" without members.
std::string members_line(std::span<const chat_rows::ContactRow> contacts,
                         std::span<const std::string> members);

struct StatusInputs {
  const std::optional<std::string>& action_error;
  const std::optional<std::string>& copy_notice;
  const ChatSocial& snapshot;
};

// The status line: the panel's action error, else the snapshot's panel notice, else the note of
// the first online agent that has one (all three in the error tone), else the copy notice
// (muted). Empty text when none applies.
struct StatusLine {
  std::string text;
  bool muted = false;
  friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
StatusLine status_line(const StatusInputs& in);

}  // namespace korvo::gui::tolka_panel
