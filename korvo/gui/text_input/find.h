// korvo/gui/text_input/find.h — three pure text functions of the document views: the matches of
// the Files tab's find bar, the change marks an editor shows in its gutter against its diff base,
// and the display rows of a file's diff with syntax highlighting.
//   auto [matches, truncated] = find_matches(text, "needle");
//   ChangeMarks marks = change_marks(hunks);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/diffs.h"

namespace korvo::gui::text_input {

// More matches than a find bar can usefully mark; past it the bar says the list is cut.
inline constexpr std::size_t kMatchLimit = 5000;
// Past this many diff lines highlighting costs more than a frame.
inline constexpr std::size_t kHighlightLineLimit = 4000;

struct Match {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const Match&, const Match&) = default;
};

struct FindResult {
  std::vector<Match> matches;
  bool truncated = false;
};

// The non-overlapping occurrences of `query`, from the start, at most kMatchLimit (`truncated`
// when there were more). Smart case: a query with an uppercase letter matches exactly, otherwise
// ASCII letters match in either case.
FindResult find_matches(std::string_view text, std::string_view query);

// A half-open range of new-side lines, counted from 0.
struct LineRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const LineRange&, const LineRange&) = default;
};

struct ChangeMarks {
  std::vector<LineRange> changed;         // lines added or rewritten
  std::vector<std::uint32_t> removed_at;  // new-side line counts after which lines went away
  std::uint64_t removed_total = 0;
  std::uint64_t added_total = 0;
};

ChangeMarks change_marks(std::span<const korvo_client::diff::DiffHunk> hunks);

// A highlighted byte range of one line; `style` is the highlighter's token class
// (highlight::TokenClass), which picks the colours.
struct HighlightSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint32_t style = 0;
  friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
};

// One line's spans, in order; empty for a plain line.
using LineSpans = std::vector<HighlightSpan>;

// `line` with each tab as four spaces, as diff rows show it.
std::string expand_tabs(std::string_view line);

// The Files tab's syntax highlighter, as the diff rows need it.
class LineHighlighter {
 public:
  virtual ~LineHighlighter() = default;
  // Whether a syntax is known for the file at `path`.
  virtual bool knows(std::string_view path) const = 0;
  // Per hunk, one list per line, with offsets into the line's text after expand_tabs. The old
  // side of a hunk (its context and deleted lines) and its new side (context and added lines)
  // are each highlighted as a text of their own; context lines carry the new side's spans.
  virtual std::vector<std::vector<LineSpans>> highlight(
      std::string_view path, std::span<const korvo_client::diff::DiffHunk> hunks) const = 0;
};

enum class DiffRowKind : std::uint8_t { Header = 0, Context = 1, Added = 2, Removed = 3 };

struct DiffRow {
  std::string text;  // tabs shown as four spaces
  std::vector<HighlightSpan> spans;
  DiffRowKind kind = DiffRowKind::Context;
};

struct DiffRows {
  std::vector<DiffRow> rows;
  std::vector<std::size_t> header_rows;  // per hunk, the index of its header row
};

// A header row per hunk, then a row per line. Lines are highlighted unless the hunks hold more
// than kHighlightLineLimit lines in all or the highlighter knows no syntax for `path`.
DiffRows diff_rows(std::string_view path, std::span<const korvo_client::diff::DiffHunk> hunks,
                   const LineHighlighter& highlighter);

}  // namespace korvo::gui::text_input
