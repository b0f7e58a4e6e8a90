/*
 * Finds the selected bytes of one line by putting the two points in text order, dropping lines
 * outside them, clamping the offsets and refusing a cut that would split a UTF-8 character.
 */
#include "korvo/gui/md_select/line_slice.h"

#include <algorithm>
#include <tuple>

namespace korvo::gui::md_select {
namespace {

bool starts_character(std::string_view text, std::uint64_t at) {
  // Both ends count as boundaries and are answered first, since `text[text.size()]` would read
  // past the view.
  if (at == 0 || at == text.size()) return true;
  return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

std::optional<std::string_view> line_slice(const Selection& selection, std::uint64_t row,
                                           std::uint64_t line, std::string_view text) {
  auto key = [](const SelectionPoint& p) { return std::tie(p.row, p.line, p.offset); };
  const bool stored_order = key(selection.first) <= key(selection.second);
  const SelectionPoint& start = stored_order ? selection.first : selection.second;
  const SelectionPoint& end = stored_order ? selection.second : selection.first;

  const auto here = std::tie(row, line);
  if (here < std::tie(start.row, start.line) || here > std::tie(end.row, end.line)) {
    return std::nullopt;
  }
  const std::uint64_t length = text.size();
  const std::uint64_t from =
      (row == start.row && line == start.line) ? std::min(start.offset, length) : 0;
  const std::uint64_t to =
      (row == end.row && line == end.line) ? std::min(end.offset, length) : length;
  // Also covers a start clamped to the end: offset 1000 on "abc" gives 3 to 3, which selects
  // nothing.
  if (to <= from) return std::nullopt;
  if (!starts_character(text, from) || !starts_character(text, to)) return std::nullopt;
  return text.substr(from, to - from);
}

}  // namespace korvo::gui::md_select
