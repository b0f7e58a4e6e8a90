// korvo/gui/highlight/diff_highlight.h — syntax colours for the lines of a diff. Each hunk is two
// texts: its old side (context and deleted lines) and its new side (context and added lines),
// each parsed from the start of a text, so no hunk and no side colours another; context lines
// keep the new side's spans. Offsets refer to the lines with tabs expanded (text_input::
// expand_tabs), as the views show them. Lines over kMaxDiffLineBytes after the expansion stay
// plain, and so does a whole diff of more than text_input::kHighlightLineLimit lines.
//   auto spans = highlight_text("src/a.rs", hunks);   // spans[hunk][line]
// Functions of their arguments: any thread may call them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/line_highlight.h"
#include "korvo/gui/text_input/find.h"
#include "korvo_client/diffs.h"

namespace korvo::gui::highlight {

// Diff lines are read side by side with others; past this a line is rarely code worth colouring.
inline constexpr std::size_t kMaxDiffLineBytes = 600;

// Per hunk, one empty list per line: a diff's lines without colours.
std::vector<std::vector<LineSpans>> collect_line_spans(
    std::span<const korvo_client::diff::DiffHunk> hunks);

// Per hunk, one list per line: collect_line_spans' for a diff past the line limit or a path
// without a syntax, else highlight_line's.
std::vector<std::vector<LineSpans>> highlight_text(
    const std::filesystem::path& path, std::span<const korvo_client::diff::DiffHunk> hunks);

// Per hunk, one list per line, the hunks highlighted with `syntax` (no size test).
std::vector<std::vector<LineSpans>> highlight_line(
    std::span<const korvo_client::diff::DiffHunk> hunks, const textmate::Syntax& syntax);

// The diff rows' highlighter (text_input::diff_rows): the syntax of the path, highlight_line.
class DiffHighlighter final : public text_input::LineHighlighter {
 public:
  bool knows(std::string_view path) const override;
  std::vector<std::vector<LineSpans>> highlight(
      std::string_view path, std::span<const korvo_client::diff::DiffHunk> hunks) const override;
};

}  // namespace korvo::gui::highlight

namespace korvo::gui {
using highlight::collect_line_spans;  // the window's views name it here
}  // namespace korvo::gui
