// korvo/gui/history/commit_rows.h — the rows of the History tab's commit view: the commit's
// message and metadata, then per changed file a foldable header followed by its notices, hunk
// headers and lines, and the notice of a commit cut by the reader. The colouring of each file is
// asked for once, when a commit arrives; folding rebuilds the rows from the stored record and its
// colours without asking again. Pure: no I/O, any thread.
//   auto colours = history::commit_colours(view, highlight::DiffHighlighter{});
//   auto rows = history::commit_rows(view, folded, colours);
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/diff_model.h"
#include "korvo/gui/text_input/find.h"
#include "korvo_client/commit.h"

namespace korvo::gui::history {

// Files whose hunks hold more lines than this are shown without colours.
inline constexpr std::size_t kMaxColouredLines = diff_model::kMaxHighlightedLines;

inline constexpr std::string_view kBinaryNotice = "Binary file";
inline constexpr std::string_view kNoTextNotice = "No textual changes";
inline constexpr std::string_view kTruncatedNotice =
    "This commit is larger than the tab reads; the rest is not shown";

namespace commit_row {
struct Header {
  friend bool operator==(const Header&, const Header&) = default;
};
struct FileHeader {
  std::size_t index = 0;  // into the record's files
  friend bool operator==(const FileHeader&, const FileHeader&) = default;
};
struct HunkHeader {
  std::string text;
  friend bool operator==(const HunkHeader&, const HunkHeader&) = default;
};
// Tabs shown as four spaces; the spans are the line's colouring (empty: plain).
using Line = diff_model::RowLine;
struct Notice {
  std::string text;
  friend bool operator==(const Notice&, const Notice&) = default;
};
}  // namespace commit_row

using CommitRow = std::variant<commit_row::Header, commit_row::FileHeader, commit_row::HunkHeader,
                               commit_row::Line, commit_row::Notice>;

// Per file of a record, per hunk, per line: the line's spans. A file without colours has none.
using FileColours = std::vector<std::vector<text_input::LineSpans>>;
using CommitColours = std::vector<FileColours>;

// The colouring of every file whose hunks hold at most kMaxColouredLines lines and whose path
// `highlighter` knows: one question per such file, none for the others.
CommitColours commit_colours(const korvo_client::commit::CommitView& view,
                             const text_input::LineHighlighter& highlighter);

// The header, then each file's header; a file not in `folded` is followed by "Binary file" (a
// binary file), "No textual changes" (no hunks), then its hunk headers and lines, coloured from
// `colours` where they match the record; a truncated record ends with its notice.
std::vector<CommitRow> commit_rows(const korvo_client::commit::CommitView& view,
                                   const std::set<std::size_t>& folded,
                                   const CommitColours& colours);

}  // namespace korvo::gui::history
