// korvo/gui/line_diff.h — compares two texts line by line: which lines of the new text were added
// or changed, where old lines were removed, and how many lines went in and out. The editor gutter,
// a document's change view and the text field's change marks all draw from this one result.
//   auto changes = korvo::gui::line_diff::diff_lines(saved_text, buffer_text);
//   for (auto [start, end] : changes.changed) mark_lines(start, end);
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace korvo_client::diff {
struct DiffHunk;
}  // namespace korvo_client::diff

namespace korvo::gui::line_diff {

// Lines [start, end) of the new text, 0-based.
struct LineRange {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const LineRange&, const LineRange&) = default;
};

// A change block is a maximal run of removed old lines and inserted new lines between two lines
// the texts share (or a text's start or end).
struct LineChanges {
  // For every block with new lines: those lines, ascending.
  std::vector<LineRange> changed{};
  // For every block that removes more lines than it adds: the new-text index just after the
  // block's new lines, where the removal is drawn; ascending.
  std::vector<std::size_t> deleted_at{};
  std::size_t added = 0;    // new lines over all blocks
  std::size_t removed = 0;  // old lines over all blocks

  friend bool operator==(const LineChanges&, const LineChanges&) = default;
};

// Past this many insertions and removals the search gives up and reports the differing middle
// of the texts as one block; it bounds the search's memory (about its square in entries).
inline constexpr std::size_t kMaxEditDistance = 1000;

// Compares `old_text` (the base, such as the saved file) with `new_text`. Lines are the pieces
// between line feeds and nothing else: a carriage return stays part of its line, a text ending
// in a line feed has a last empty line, and an empty text is one empty line. The edit script is
// a shortest one; where removing and inserting tie, the removal comes first. Never fails.
LineChanges diff_lines(std::string_view old_text, std::string_view new_text);

// The same result read from a daemon diff's hunks instead of two texts: each run of additions
// and deletions between context lines (or a hunk's ends) is one block, placed by the lines' new
// numbers. Lines without the number their kind needs are skipped.
LineChanges changes_from_hunks(std::span<const korvo_client::diff::DiffHunk> hunks);

}  // namespace korvo::gui::line_diff
