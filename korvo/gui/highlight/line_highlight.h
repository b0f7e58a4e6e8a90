// korvo/gui/highlight/line_highlight.h — lines of text to coloured spans: one parse carried from
// line to line, each token classed by `token_class`, neighbouring spans of one class merged. A
// line's spans are byte ranges of the line without its break, sorted, non-overlapping, never
// empty, and never two of one class touching; an empty list is a plain line. Lines over
// kMaxHighlightedLineBytes stay plain and leave the parse where it was, and a line the grammar
// cannot parse stays plain and starts the next one from a fresh parse.
//   auto spans = highlight_lines(*syntax_for_path("a.rs"), lines, /*markdown=*/false);
// Functions of their arguments: any thread may call them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/token_class.h"
#include "korvo/gui/text_input/find.h"

namespace korvo::gui::highlight {

namespace textmate {
class Syntax;
}

using text_input::HighlightSpan;
using text_input::LineSpans;

// Longer lines cost more to parse than they are worth colouring (minified files).
inline constexpr std::size_t kMaxHighlightedLineBytes = 4000;

// One list per line of `lines` (texts without their line breaks), parsed in order from the
// start of a text; `markdown` turns on the Markdown classes.
std::vector<LineSpans> highlight_lines(const textmate::Syntax& syntax,
                                       std::span<const std::string_view> lines, bool markdown);

// One list per index, the texts named by `indices` parsed in that order as one text, Markdown
// mode off; texts longer than `max_length` stay plain. Every index is one of `texts`'.
std::vector<LineSpans> highlight_selected_lines(const textmate::Syntax& syntax,
                                                std::span<const std::string> texts,
                                                std::span<const std::size_t> indices,
                                                std::size_t max_length);

// Lines [from, to) highlighted again from the start of a text with the grammar of the language
// `word` (syntax_for_token), Markdown mode off, their lists in `spans` replaced; nothing changes
// when the word has no grammar. Needs from <= to <= lines.size() <= spans.size().
void highlight_line_range(std::span<const std::string_view> lines, std::vector<LineSpans>& spans,
                          std::size_t from, std::size_t to, std::string_view word);

}  // namespace korvo::gui::highlight
