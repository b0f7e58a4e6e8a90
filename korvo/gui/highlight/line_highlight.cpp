// korvo/gui/highlight/line_highlight.cpp — highlighting lists of lines.
#include "korvo/gui/highlight/line_highlight.h"

#include <algorithm>
#include <cassert>

#include "korvo/gui/highlight/internal/line_walk.h"
#include "korvo/gui/highlight/language_table.h"

namespace korvo::gui::highlight {

// Turns lines of text into span lists by feeding them in order to a LineWalk, which holds the
// parse between one line and the next. The whole-text and the selected-lines variants differ in
// how a line is picked and in who sets the length limit. The range variant finds its grammar by
// word, runs the whole-text one on its slice and moves the results into the caller's vector.
std::vector<LineSpans> highlight_lines(const textmate::Syntax& syntax,
                                       std::span<const std::string_view> lines, bool markdown) {
  internal::LineWalk walk(syntax, markdown);
  std::vector<LineSpans> out;
  out.reserve(lines.size());
  for (std::string_view line : lines) out.push_back(walk.next(line, kMaxHighlightedLineBytes));
  return out;
}

std::vector<LineSpans> highlight_selected_lines(const textmate::Syntax& syntax,
                                                std::span<const std::string> texts,
                                                std::span<const std::size_t> indices,
                                                std::size_t max_length) {
  internal::LineWalk walk(syntax, /*markdown=*/false);
  std::vector<LineSpans> out;
  out.reserve(indices.size());
  for (std::size_t i : indices) {
    assert(i < texts.size());
    out.push_back(walk.next(texts[i], max_length));
  }
  return out;
}

void highlight_line_range(std::span<const std::string_view> lines, std::vector<LineSpans>& spans,
                          std::size_t from, std::size_t to, std::string_view word) {
  assert(from <= to && to <= lines.size() && to <= spans.size());
  const textmate::Syntax* syntax = syntax_for_token(word);
  if (syntax == nullptr) return;
  auto fresh = highlight_lines(*syntax, lines.subspan(from, to - from), /*markdown=*/false);
  // fresh holds to - from lists, so for [1, 3) this overwrites spans[1] and spans[2]; the vector
  // keeps its size.
  std::move(fresh.begin(), fresh.end(), spans.begin() + static_cast<std::ptrdiff_t>(from));
}

}  // namespace korvo::gui::highlight
