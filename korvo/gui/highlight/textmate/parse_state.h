// korvo/gui/highlight/textmate/parse_state.h — the parse of a text with one syntax, line by line:
// each line (its text with the final "\n") gives the scope-stack operations at byte offsets that
// turn the stack left by the line before into the scopes of each of its tokens, or an error. The
// first line's operations push the syntax's own scope first. A parse state belongs to one thread
// at a time (it keeps its scanners' regions); make one per text. Between two lines a state can be
// saved as a checkpoint and later put back, so an edited text is parsed again from its first
// changed line only, and no further than where the parse is back in a state it had before.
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
struct ParserSnapshot;
}  // namespace internal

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

  // Where a parse stands between two lines: the rules in force and the scopes its operations
  // leave on the caller's stack. Equal checkpoints give the same operations for every text that
  // follows, whatever came before them. A checkpoint shares the state's lists, so it belongs to
  // the state's thread as the state does.
  class Checkpoint {
   public:
    Checkpoint();  // the start of a text
    Checkpoint(const Checkpoint&);
    Checkpoint(Checkpoint&&) noexcept;
    Checkpoint& operator=(const Checkpoint&);
    Checkpoint& operator=(Checkpoint&&) noexcept;
    ~Checkpoint();
    friend bool operator==(const Checkpoint& a, const Checkpoint& b);

   private:
    friend class ParseState;
    std::shared_ptr<const internal::ParserSnapshot> snapshot_;  // null at the start of a text
  };

  Checkpoint checkpoint() const;
  // Puts the state back where `checkpoint` was taken: the next line is parsed as it was then.
  // The checkpoint comes from a state of the same syntax.
  void restore(const Checkpoint& checkpoint);

 private:
  std::unique_ptr<internal::LineParser> parser_;
  std::optional<Error> unusable_;  // the syntax's rules cannot be compiled
};

}  // namespace korvo::gui::highlight::textmate
