// korvo/gui/highlight/internal/line_walk.h — one parse carried over lines as the highlighter
// carries it: the grammar's parse state with the caller's scope stack, turning each line into
// its merged spans. A walk belongs to one thread; the resumable highlighter saves and restores
// it between lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "korvo/gui/highlight/textmate/parse_state.h"
#include "korvo/gui/text_input/find.h"

namespace korvo::gui::highlight::internal {

// Where a walk stands between two lines. Equal points give the same spans for every line after.
struct WalkPoint {
  textmate::ParseState::Checkpoint parse;
  textmate::ScopeStack stack;
};
bool operator==(const WalkPoint& a, const WalkPoint& b);

class LineWalk {
 public:
  LineWalk(const textmate::Syntax& syntax, bool markdown);

  // The spans of the next line (its text without the break). A line longer than `max_length`
  // is plain and leaves the walk as it was.
  text_input::LineSpans next(std::string_view line, std::size_t max_length);

  WalkPoint point() const { return {state_.checkpoint(), stack_}; }
  void restore(const WalkPoint& point);

 private:
  const textmate::Syntax* syntax_;
  bool markdown_;
  textmate::ParseState state_;
  textmate::ScopeStack stack_;
  std::string buffer_;  // the line with its break, as the grammars expect it
};

}  // namespace korvo::gui::highlight::internal
