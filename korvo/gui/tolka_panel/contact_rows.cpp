/*
 * Builds the text and colours for contact rows from the chat snapshot's data, keeping nothing
 * between calls. A request becomes a single sentence, while an agent or a person becomes a
 * RowView, which id_line then turns into the row's second line. Both go through short_id, so an ID
 * is shortened the same way everywhere here.
 */
#include "korvo/gui/tolka_panel/contact_rows.h"

#include <fmt/format.h>

#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_panel {
namespace {

using chat_rows::AgentReach;
using tolka_social::Presence;

// In UTF-8 the bytes 0x80 to 0xBF continue a character; any other byte starts one.
bool starts_scalar(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::string short_id(std::string_view id) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Cuts just before the ninth character begins, so a character of several bytes is never split.
    // "abcdefghij" gives "abcdefgh", and an ID of eight characters or fewer is returned whole.
    if (starts_scalar(id[i]) && seen++ == kShortIdChars) return std::string(id.substr(0, i));
  }
  return std::string(id);
}

std::string request_text(const chat_rows::RequestRow& request) {
  if (!request.daemon) return fmt::format("{}… wants to talk to you", short_id(request.id));
  return fmt::format("{}, a tolka agent, wants to connect",
                     request.label ? *request.label : short_id(request.id));
}

RowView agent_row_view(const chat_rows::AgentRow& agent, const style::Theme& theme) {
  RowView view{.detail_lines = {},
               .peer_id = agent.id,
               .shown_name = chat_rows::display_name(agent),
               .presence_dot = theme.border_strong,
               .presence_word = {},
               .agent = true};
  switch (agent.reach) {
    case AgentReach::Stopped:
      // A note tells a failed connection from one with nothing to report, and only the first gets
      // a detail line in the alert colour.
      view.presence_word = agent.note ? "offline" : "not connected";
      if (agent.note) view.detail_lines.emplace_back(*agent.note, theme.alert);
      break;
    case AgentReach::Trying:
      view.presence_word = agent.note ? "reconnecting" : "connecting…";
      view.presence_dot = theme.muted;
      if (agent.note) view.detail_lines.emplace_back(*agent.note, theme.muted);
      break;
    case AgentReach::Online:
      // Its note, if any, is the panel's status line.
      view.presence_word = "online";
      view.presence_dot = theme.ok;
      break;
  }
  return view;
}

RowView person_row_view(const chat_rows::ContactRow& person, const style::Theme& theme) {
  RowView view{.detail_lines = {},
               .peer_id = person.contact.id,
               .shown_name = person.contact.name,
               .presence_dot = theme.border_strong,
               .presence_word = {},
               .agent = false};
  // The presence is a plain number in the row, hence the casts. An unknown value leaves the word
  // empty and the dot in its default colour.
  switch (person.presence) {
    case static_cast<std::uint8_t>(Presence::Allowed):
      view.presence_word = "online";
      view.presence_dot = theme.ok;
      break;
    case static_cast<std::uint8_t>(Presence::NotAllowed):
      view.presence_word = "has not added you yet";
      break;
    case static_cast<std::uint8_t>(Presence::Unreachable):
      view.presence_word = "offline";
      break;
    default:
      break;  // never checked: no word
  }
  return view;
}

std::string id_line(const RowView& row) {
  return fmt::format("{}… {}", short_id(row.peer_id), row.presence_word);
}

std::optional<std::string> allow_command(const chat_rows::AgentRow& agent,
                                         const std::optional<std::string>& device_id) {
  if (agent.reach == AgentReach::Online || !device_id || device_id->empty()) return std::nullopt;
  // The note is searched for the command's text, so rewording the refusal or kConnectCommand alone
  // makes the offer disappear.
  if (!agent.note || agent.note->find(kConnectCommand) == std::string::npos) return std::nullopt;
  // For the device ID "abc" this gives "npm run connect -- --device-id abc"; the lone "--" makes
  // npm pass the option on to the script.
  return fmt::format("{} -- --device-id {}", kConnectCommand, *device_id);
}

}  // namespace korvo::gui::tolka_panel
