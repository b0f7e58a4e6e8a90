// korvo/gui/md_select/line_slice.h — the part of one line of the Markdown review that a mouse
// selection covers, the step the review's copy builds its text from row by row and line by line.
// Not the text field's span hit test (korvo/gui/text_input/md_select.h).
//   if (auto part = md_select::line_slice(selection, row, line, text)) lines.push_back(*part);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo::gui::md_select {

// A place in the review: a rendered row, a text line of that row, a byte offset into the line.
struct SelectionPoint {
  std::uint64_t row = 0;
  std::uint64_t line = 0;
  std::uint64_t offset = 0;

  friend bool operator==(const SelectionPoint&, const SelectionPoint&) = default;
};

// A selection as the pointer made it: either point may come first.
struct Selection {
  SelectionPoint first;
  SelectionPoint second;
};

// The bytes of `text` (line `line` of row `row`) inside the selection: from the start offset on
// the start's line, up to the end offset on the end's line, the whole line in between; offsets
// past the end stop at it. Nothing when the line lies outside the selection, the part is empty,
// or a cut falls inside a multi-byte character (the line is then left out of the copy rather
// than cut mid-character).
std::optional<std::string_view> line_slice(const Selection& selection, std::uint64_t row,
                                           std::uint64_t line, std::string_view text);

}  // namespace korvo::gui::md_select
