// korvo/gui/tolka_panel/contact_rows.h — what the CONTACTS section says of each pairing request,
// agent and person: the request's sentence, a row's presence word, dot colour and detail lines,
// and when an agent's refusal offers "Copy command". Pure rules on the snapshot's rows; the
// element tree is contacts_render.cpp.
//   RowView view = agent_row_view(agent, theme);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/style/theme.h"

namespace korvo::gui::tolka_panel {

inline constexpr std::string_view kContacts = "CONTACTS";
inline constexpr std::string_view kNoContacts =
    "No contacts yet. Add someone by the device ID they send you, and send them yours: you each "
    "add the other.";
inline constexpr std::string_view kAddPerson = "Add";
inline constexpr std::string_view kConnectAgent = "Connect";
inline constexpr std::string_view kIgnore = "Ignore";
inline constexpr std::string_view kRenameLabel = "Rename";
inline constexpr std::string_view kRemove = "Remove";
// "Remove" once pressed: the second press removes.
inline constexpr std::string_view kConfirmRemove = "Confirm";
inline constexpr std::string_view kSave = "Save";
inline constexpr std::string_view kCancel = "Cancel";
inline constexpr std::string_view kCopyCommand = "Copy command";
inline constexpr std::string_view kTheCommand = "the command";
inline constexpr std::string_view kAddContactTitle = "Add tolka contact";
inline constexpr std::string_view kDeviceIdLabel = "Device ID";
inline constexpr std::string_view kNameLabel = "Name";
inline constexpr std::string_view kAddContact = "Add";
// An agent's refusal that asks the user to run this on the agent's machine.
inline constexpr std::string_view kConnectCommand = "npm run connect";

// How many characters of a device ID its short form keeps.
inline constexpr std::size_t kShortIdChars = 8;

// The first 8 characters (Unicode scalar values) of a device ID.
std::string short_id(std::string_view id);

// "{}… wants to talk to you" with the short ID for a person (its label unshown); "{}, a tolka
// agent, wants to connect" with the label (empty stays empty), else the short ID, for an agent.
std::string request_text(const chat_rows::RequestRow& request);

// What the shared row is given, built afresh at each drawing. Removal is chosen by the caller.
struct RowView {
  std::vector<std::pair<std::string, style::Rgba>> detail_lines;
  std::string peer_id;
  std::string shown_name;
  style::Rgba presence_dot;
  std::string presence_word;
  bool agent = false;  // removal forgets everything of it at once, else the person's removal
};

RowView agent_row_view(const chat_rows::AgentRow& agent, const style::Theme& theme);
RowView person_row_view(const chat_rows::ContactRow& person, const style::Theme& theme);

// The row's second line: "{}… {}" with the short ID and the presence word.
std::string id_line(const RowView& row);

// The command "Copy command" copies, when the agent is not online, its note names the connect
// command and this device has an ID; none otherwise.
std::optional<std::string> allow_command(const chat_rows::AgentRow& agent,
                                         const std::optional<std::string>& device_id);

}  // namespace korvo::gui::tolka_panel
