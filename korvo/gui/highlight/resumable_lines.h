// korvo/gui/highlight/resumable_lines.h — highlight_lines for a text that is highlighted again
// after every edit. It keeps each line's text, spans and the parse as it stood before the line;
// the next text is parsed from its first changed line only, and only until the parse, before a
// line of the unchanged tail, stands where it stood before that line last time: from there the
// old spans are the answer. The result is always exactly highlight_lines' for the new lines.
//   ResumableLines lines(*syntax, /*markdown=*/true);
//   lines.update(split_lines(text));           // after each edit
//   for (std::size_t i = 0; i < lines.size(); ++i) use(lines.spans(i));
// One thread at a time (the parse states it keeps are not shared).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/internal/line_walk.h"
#include "korvo/gui/highlight/line_highlight.h"

namespace korvo::gui::highlight {

class ResumableLines {
 public:
  ResumableLines(const textmate::Syntax& syntax, bool markdown);

  // Highlights `lines` (texts without their breaks) as highlight_lines would.
  void update(std::span<const std::string_view> lines);

  std::size_t size() const { return lines_.size(); }
  const LineSpans& spans(std::size_t line) const { return lines_[line].spans; }
  const textmate::Syntax& syntax() const { return *syntax_; }
  bool markdown() const { return markdown_; }
  // Lines parsed by the last update, for tests and benchmarks that watch the reuse.
  std::size_t parsed_last() const { return parsed_last_; }

 private:
  struct Line {
    std::string text;
    internal::WalkPoint before;
    LineSpans spans;
  };

  const textmate::Syntax* syntax_;
  bool markdown_;
  internal::LineWalk walk_;
  std::vector<Line> lines_;
  internal::WalkPoint end_;  // after the last line
  std::size_t parsed_last_ = 0;
};

}  // namespace korvo::gui::highlight
