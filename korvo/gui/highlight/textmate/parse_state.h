// korvo/gui/highlight/textmate/parse_state.h — the parse of a text with one syntax, line by line:
// each line (its text with the final "\n") gives the scope-stack operations at byte offsets that
// turn the stack left by the line before into the scopes of each of its tokens, or an error. The
// first line's operations push the syntax's own scope first. A parse state belongs to one thread
// at a time (it keeps its scanners' regions); make one per text.
//   ParseState state(syntax);
//   ScopeStack stack;
//   for (const std::string& line : lines) {
//     auto ops = state.parse_line(line + "\n");
//     if (!ops) { state = ParseState(syntax); stack.clear(); continue; }
//     for (const auto& [offset, op] : *ops) { /* text before offset has stack */
//     (void)stack.apply(op); }
//   }
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string_view>

#include "korvo/gui/highlight/textmate/error.h"
#include "korvo/gui/highlight/textmate/scope.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace korvo::gui::highlight::textmate {

namespace internal {
class LineParser;
}

class ParseState {
 public:
  // A state at the start of a text; `syntax` belongs to a set that outlives it.
  explicit ParseState(const Syntax& syntax);
  ParseState(ParseState&&) noexcept;
  ParseState& operator=(ParseState&&) noexcept;
  ~ParseState();

  // The operations of the next line, which ends in "\n". Offsets are ordered, lie on character
  // boundaries and may equal the line's length. After an error the state is as new (the next
  // line is parsed as a text's first), so the caller also clears its stack.
  std::expected<LineOps, Error> parse_line(std::string_view line);

 private:
  std::unique_ptr<internal::LineParser> parser_;
  std::optional<Error> unusable_;  // the syntax's rules cannot be compiled
};

}  // namespace korvo::gui::highlight::textmate
