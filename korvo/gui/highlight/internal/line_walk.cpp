// korvo/gui/highlight/internal/line_walk.cpp — a line's scope operations to merged spans.
#include "korvo/gui/highlight/internal/line_walk.h"

#include <algorithm>

#include "korvo/gui/highlight/token_class.h"

namespace korvo::gui::highlight::internal {

namespace {

// Covers [start, end) with `cls`, growing the last span when it has that class and ends at start.
void cover(text_input::LineSpans& spans, std::size_t start, std::size_t end, TokenClass cls) {
  const auto style = static_cast<std::uint32_t>(cls);
  // [0, 3) followed by [3, 5) of the same class becomes [0, 5); a gap or another class starts a
  // new span.
  if (!spans.empty() && spans.back().style == style && spans.back().end == start) {
    spans.back().end = end;
    return;
  }
  spans.push_back({start, end, style});
}

}  // namespace

LineWalk::LineWalk(const textmate::Syntax& syntax, bool markdown)
    : syntax_(&syntax), markdown_(markdown), state_(syntax) {}

text_input::LineSpans LineWalk::next(std::string_view line, std::size_t max_length) {
  text_input::LineSpans spans;
  const std::size_t len = line.size();
  if (len > max_length) return spans;
  buffer_.assign(line);
  buffer_.push_back('\n');
  auto ops = state_.parse_line(buffer_);
  if (!ops) {
    // After a failed parse the stack no longer matches any parse state, so both restart together
    // and the next line is read as the start of a text.
    state_ = textmate::ParseState(*syntax_);
    stack_.clear();
    return spans;
  }
  const auto classify_up_to = [&](std::size_t prev, std::size_t end) {
    if (prev >= end) return;
    // Text whose scopes have no class adds no span and leaves a gap, which also keeps its
    // neighbours from merging.
    if (auto cls = token_class(stack_.scopes(), markdown_)) {
      cover(spans, std::min(prev, len), end, *cls);
    }
  };
  std::size_t prev = 0;
  for (const auto& [position, op] : *ops) {
    // Text before an operation belongs to the scopes in force until then, so it is classified
    // before the operation is applied. The clamp keeps the added newline, at offset len, out of
    // the spans.
    classify_up_to(prev, std::min(position, len));
    if (!stack_.apply(op)) stack_.clear();
    prev = position;
  }
  // Covers the text after the last operation, or the whole line when there was none.
  classify_up_to(prev, len);
  return spans;
}

void LineWalk::restore(const WalkPoint& point) {
  state_.restore(point.parse);
  stack_ = point.stack;
}

bool operator==(const WalkPoint& a, const WalkPoint& b) {
  return std::ranges::equal(a.stack.scopes(), b.stack.scopes()) && a.parse == b.parse;
}

}  // namespace korvo::gui::highlight::internal
