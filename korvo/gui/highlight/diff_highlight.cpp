// korvo/gui/highlight/diff_highlight.cpp — the two sides of each hunk, highlighted apart.
#include "korvo/gui/highlight/diff_highlight.h"

#include <string>

#include "korvo/gui/highlight/language_table.h"

namespace korvo::gui::highlight {

using korvo_client::diff::DiffHunk;
using korvo_client::diff::LineKind;

std::vector<std::vector<LineSpans>> highlight_line(std::span<const DiffHunk> hunks,
                                                   const textmate::Syntax& syntax) {
  std::vector<std::vector<LineSpans>> out;
  out.reserve(hunks.size());
  std::vector<std::string> texts;
  std::vector<std::size_t> old_side, new_side;
  for (const DiffHunk& hunk : hunks) {
    // Indices in both side lists count from the start of the current hunk's texts, so all three
    // buffers are emptied together; leftovers would shift every index.
    texts.clear();
    old_side.clear();
    new_side.clear();
    for (std::size_t i = 0; i < hunk.lines.size(); ++i) {
      texts.push_back(text_input::expand_tabs(hunk.lines[i].text));
      const LineKind kind = hunk.lines[i].kind;
      // Two separate tests, not an else: a context line passes both. Context, deletion, addition
      // gives old_side {0, 1} and new_side {0, 2}.
      if (kind != LineKind::Addition) old_side.push_back(i);
      if (kind != LineKind::Deletion) new_side.push_back(i);
    }
    // Starts with an empty list per line. The reference stays valid because out does not grow
    // again until the next hunk.
    std::vector<LineSpans>& lines = out.emplace_back(hunk.lines.size());
    // The new side goes second, so context lines end with its spans.
    for (const auto* side : {&old_side, &new_side}) {
      auto spans = highlight_selected_lines(syntax, texts, *side, kMaxDiffLineBytes);
      // Result k belongs to the k-th entry of the side, not to line k: for new_side {0, 2},
      // spans[1] lands in lines[2].
      for (std::size_t k = 0; k < side->size(); ++k) lines[(*side)[k]] = std::move(spans[k]);
    }
  }
  return out;
}

std::vector<std::vector<LineSpans>> collect_line_spans(std::span<const DiffHunk> hunks) {
  std::vector<std::vector<LineSpans>> plain;
  plain.reserve(hunks.size());
  // A hunk without lines still adds an empty entry, so hunk indices keep matching the input.
  for (const DiffHunk& hunk : hunks) plain.emplace_back(hunk.lines.size());
  return plain;
}

std::vector<std::vector<LineSpans>> highlight_text(const std::filesystem::path& path,
                                                   std::span<const DiffHunk> hunks) {
  // The limit applies to the sum over all hunks and is inclusive. Past it the syntax lookup is
  // skipped and null selects the plain shape.
  std::size_t total = 0;
  for (const DiffHunk& hunk : hunks) total += hunk.lines.size();
  const textmate::Syntax* syntax =
      total <= text_input::kHighlightLineLimit ? syntax_for_path(path) : nullptr;
  return syntax == nullptr ? collect_line_spans(hunks) : highlight_line(hunks, *syntax);
}

bool DiffHighlighter::knows(std::string_view path) const {
  return syntax_for_path(std::filesystem::path(path)) != nullptr;
}

std::vector<std::vector<LineSpans>> DiffHighlighter::highlight(
    std::string_view path, std::span<const DiffHunk> hunks) const {
  // Uses the same lookup as knows, so a path it rejects gets plain lines here. No line total is
  // tested, unlike in highlight_text.
  const textmate::Syntax* syntax = syntax_for_path(std::filesystem::path(path));
  return syntax == nullptr ? collect_line_spans(hunks) : highlight_line(hunks, *syntax);
}

}  // namespace korvo::gui::highlight
