/*
 * Builds the short strings and filtered lists that the chat views show, from arguments alone; only
 * now_millis reads anything else, the system clock. The cutting functions split a text into views
 * of the caller's buffer and join the chosen pieces into a new string, so no result points into
 * its input. An author's name is derived from the line prefix, so the two agree on labels and
 * markers. The list selections scan linearly, copy what matches and keep the input order.
 */
#include "korvo/gui/tolka_social/chat_text.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include <fmt/format.h>

#include "korvo/gui/session_view/chat_lists.h"
#include "korvo_client/tolka/target.h"

namespace korvo::gui::tolka_chat {
namespace {

constexpr std::size_t kTailChars = 1200;
constexpr std::string_view kEllipsis = "…";

// The views are valid only as long as the text behind them. "a\r\nb\n" gives "a" and "b", "a\n\n"
// gives "a" and an empty line, and an empty text gives no lines.
std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A "\r" at the very end of the text, with no "\n" after it, is kept.
    if (!last && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // After an unterminated last line this is size + 1, which ends the loop.
    start = end + 1;
  }
  return lines;
}

std::string joined(std::span<const std::string_view> lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// In UTF-8 every byte of a character after its first has the form 10xxxxxx, so counting the other
// bytes counts characters: "é" is C3 A9 and counts once.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string first_lines(std::string_view text, std::size_t n) {
  const auto lines = text_lines(text);
  // A text that fits is still rebuilt from its lines, so it loses a final "\n" and each "\r"
  // before a "\n".
  if (lines.size() <= n) return joined(lines);
  std::string out = joined(std::span(lines).first(n));
  // With n = 0 the result is the ellipsis alone, without an empty line above it.
  if (n > 0) out += '\n';
  out += kEllipsis;
  return out;
}

std::string last_lines(std::string_view text, std::size_t n) {
  const auto lines = text_lines(text);
  // Unlike first_lines, a text that fits keeps its inner line ends as they are. For "a\nb\nc" and
  // n = 2 the cut result is the ellipsis line, "b" and "c".
  if (lines.size() <= n) {
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return std::string(text);
  }
  return fmt::format("{}\n{}", kEllipsis, joined(std::span(lines).last(n)));
}

std::string tail_chars(std::string_view text) {
  std::size_t chars = 0;
  for (char c : text) chars += is_continuation(c) ? 0 : 1;
  if (chars <= kTailChars) return std::string(text);
  std::size_t skip = chars - kTailChars;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    // Continuation bytes fail the first test and do not lower `skip`, so the cut falls on the
    // first byte of a character. With 1203 characters skip is 3: three first bytes pass and the
    // fourth stops the loop, leaving 1200.
    if (!is_continuation(text[i]) && skip-- == 0) break;
  }
  return fmt::format("{}{}", kEllipsis, text.substr(i));
}

std::string line_prefix(const TranscriptItem& line, std::string_view own_label,
                        std::string_view peer_label) {
  using korvo_client::tolka::ItemRole;
  if (line.role == ItemRole::Tool) return "-";
  if (line.role == ItemRole::Assistant) {
    // Tested before the empty text, so a failed reply without text shows the error mark. Both
    // marks win over a speaker's name.
    if (line.error) return "!!";
    if (line.text.empty()) return "*";
  }
  if (line.speaker) return *line.speaker + ":";
  return fmt::format("{}:", line.role == ItemRole::User ? own_label : peer_label);
}

std::string author_name(const TranscriptItem& line, std::string_view own_label,
                        std::string_view peer_label, bool agent_thread) {
  // The speaker is returned as it is, with any colon of its own. A user line without a speaker
  // falls through to the own label.
  if (agent_thread && line.role == korvo_client::tolka::ItemRole::User && line.speaker)
    return *line.speaker;
  // "you:" becomes "you"; the marks "-", "!!" and "*" have no colon and pass unchanged.
  std::string name = line_prefix(line, own_label, peer_label);
  while (name.ends_with(':')) name.pop_back();
  return name;
}

std::string work_summary(std::span<const korvo_client::tolka::WorkItem> items,
                         std::size_t routines) {
  // Routines are not mentioned when there are no items, however many there are.
  if (items.empty()) return "No open work";
  const auto waiting = std::ranges::count_if(
      items, [](const auto& item) { return item.state == "waiting" || item.state == "blocked"; });
  // Blocked items count as waiting: three items, one waiting and one blocked, give "Open work: 3,
  // 2 waiting on someone".
  std::string text = waiting > 0
                         ? fmt::format("Open work: {}, {} waiting on someone", items.size(), waiting)
                         : fmt::format("Open work: {}", items.size());
  if (routines == 1) return text + " · 1 routine";
  if (routines > 1) return fmt::format("{} · {} routines", text, routines);
  return text;
}

std::string party_label(std::string_view party) {
  if (party == "tell") return "a process outside korvo";
  // "pane-3" becomes "terminal pane 3"; a party that matches neither rule is returned unchanged.
  if (party.starts_with("pane-")) return fmt::format("terminal pane {}", party.substr(5));
  return std::string(party);
}

bool looks_like_markdown(std::string_view text) {
  // A guess from the characters alone: one of these anywhere is enough, so any text with a line
  // break counts as Markdown.
  if (text.find_first_of("*[_|~`\n") != std::string_view::npos) return true;
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  if (text.starts_with('#') || text.starts_with('>') || text.starts_with("- ") ||
      text.starts_with("+ "))
    return true;
  const auto dot = text.find(". ");
  // A dot at position 0 must be ruled out here, because all_of is true for an empty range. "12. x"
  // counts as a numbered list, "v1. x" does not.
  if (dot == std::string_view::npos || dot == 0) return false;
  return std::ranges::all_of(text.substr(0, dot), [](char c) { return c >= '0' && c <= '9'; });
}

std::string time_ago(std::uint64_t then, std::uint64_t now) {
  // The times are unsigned, so a `then` after `now` would wrap to a huge age; it counts as 0
  // instead. Units round down: 119'999 ms is "1m ago".
  const std::uint64_t d = now > then ? now - then : 0;
  if (d < 60'000) return "just now";
  if (d < 3'600'000) return fmt::format("{}m ago", d / 60'000);
  if (d < 86'400'000) return fmt::format("{}h ago", d / 3'600'000);
  return fmt::format("{}d ago", d / 86'400'000);
}

std::string time_until(std::uint64_t when, std::uint64_t now) {
  const std::uint64_t d = when > now ? when - now : 0;
  // Rounds up without adding to `d`, which could overflow. 1 ms gives "in 1m" and 61'000 ms "in
  // 2m", so "now" appears only once the time has come. Hours and days round down: 119 minutes is
  // "in 1h".
  const std::uint64_t m = d / 60'000 + (d % 60'000 != 0 ? 1 : 0);
  if (m == 0) return "now";
  if (m < 60) return fmt::format("in {}m", m);
  if (m < 1440) return fmt::format("in {}h", m / 60);
  return fmt::format("in {}d", m / 1440);
}

std::uint64_t now_millis() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::duration<long double, std::milli>>(since);
  if (ms.count() <= 0) return 0;
  // Converting a floating value outside the target's range is undefined, so both ends are clamped
  // before the cast; a clock set before 1970 gives 0.
  if (ms.count() >= static_cast<long double>(std::numeric_limits<std::uint64_t>::max()))
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(ms.count());
}

std::optional<std::pair<std::string, std::string>> saved_target_id(std::string_view saved) {
  auto target = korvo_client::tolka::parse_target(saved);
  // The ID comes from the parsed target, while the saved text is passed on unchanged.
  if (!target) return std::nullopt;
  return std::pair{target->id(), std::string(saved)};
}

std::vector<chat_rows::ChannelRow> channels_with_member(
    std::span<const chat_rows::ChannelRow> channels, std::string_view device_id) {
  std::vector<chat_rows::ChannelRow> found;
  for (const auto& row : channels) {
    if (std::ranges::find(row.channel.members, device_id) != row.channel.members.end())
      found.push_back(row);
  }
  return found;
}

std::vector<chat_rows::ContactRow> non_members(std::span<const chat_rows::ContactRow> contacts,
                                               std::span<const std::string> members) {
  std::vector<chat_rows::ContactRow> found;
  for (const auto& row : contacts) {
    if (std::ranges::find(members, row.contact.id) == members.end()) found.push_back(row);
  }
  return found;
}

std::vector<std::string> member_names(std::span<const chat_rows::ContactRow> contacts,
                                      std::span<const std::string> members) {
  std::vector<std::string> names;
  for (const auto& id : members) {
    auto row = std::ranges::find(contacts, id, [](const auto& r) { return r.contact.id; });
    // Each member yields exactly one name, so the result lines up with `members` by index,
    // duplicates included.
    names.push_back(row != contacts.end() ? row->contact.name : session_view::short_id(id));
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> collect_member_names(
    std::span<const chat_rows::AgentRow> agents) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& agent : agents) {
    if (agent.reach == chat_rows::AgentReach::Online)
      found.emplace_back(agent.id, chat_rows::display_name(agent));
  }
  return found;
}

std::vector<std::string> watched_ids(std::span<const tolka_social::Watched> watched) {
  std::vector<std::string> ids;
  for (const auto& entry : watched) ids.push_back(entry.id);
  return ids;
}

}  // namespace korvo::gui::tolka_chat
