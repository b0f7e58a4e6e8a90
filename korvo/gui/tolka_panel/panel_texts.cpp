/*
 * Turns IDs, member lists and competing messages into the panel's short lines, without state or
 * side effects. ID lengths are measured in characters by the UTF-8 helpers, so a cut lands on a
 * character's first byte instead of splitting it. The status line is a chain of early returns
 * whose order is its priority.
 */
#include "korvo/gui/tolka_panel/panel_texts.h"

#include <fmt/format.h>

#include "korvo/gui/tolka_social/chat_text.h"

namespace korvo::gui::tolka_panel {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; "é" (C3 A9) therefore counts once, through C3.
bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The byte offset where character `n` begins; the text's size past its end.
std::size_t offset_of_character(std::string_view text, std::size_t n) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // `n` drops only at first bytes: for "éab" and n = 1, byte 0 lowers it to 0, byte 1 is skipped
    // and 2 is returned.
    if (starts_character(text[i]) && n-- == 0) return i;
  }
  return text.size();
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char byte : text) count += starts_character(byte) ? 1 : 0;
  return count;
}

}  // namespace

std::string device_id_text(const std::optional<std::string>& device_id) {
  if (!device_id || device_id->empty()) return std::string(kNoIdentity);
  const std::string_view id = *device_id;
  const std::size_t chars = character_count(id);
  if (chars < kShortenedFrom) return *device_id;
  const std::size_t head_end = offset_of_character(id, kIdEndChars);
  // With 21 characters the tail starts at character 11, so a single character gives way to the
  // "…".
  const std::size_t tail_start = offset_of_character(id, chars - kIdEndChars);
  return fmt::format("{}…{}", id.substr(0, head_end), id.substr(tail_start));
}

std::string copied_notice(std::string_view what) { return fmt::format("Copied {}.", what); }

std::string members_line(std::span<const chat_rows::ContactRow> contacts,
                         std::span<const std::string> members) {
  if (members.empty()) return std::string(kJustYou);
  return fmt::format("{}", fmt::join(tolka_chat::member_names(contacts, members), ", "));
}

StatusLine status_line(const StatusInputs& in) {
  if (in.action_error) return {*in.action_error, false};
  if (in.snapshot.panel_notice) return {*in.snapshot.panel_notice, false};
  for (const auto& agent : in.snapshot.agents) {
    if (agent.reach == chat_rows::AgentReach::Online && agent.note) return {*agent.note, false};
  }
  if (in.copy_notice) return {*in.copy_notice, true};
  return {};
}

}  // namespace korvo::gui::tolka_panel
