// tools/highlight/highlight_tool.h — korvo-highlight: shows what the grammar engine and the
// highlighter make of a file, for checking the engine against the reference one
// (tools/tm-reference) and the colours by eye.
//   korvo-highlight scopes --syntax KEY FILE
// KEY is a file extension of a syntax (md, js, rs, ...) or a syntax's name. Each line of FILE is
// parsed with its "\n"; every token (a run of bytes with one scope stack) is printed as
//   LINE:START-END scope scope ...
// with 1-based line numbers and byte offsets into the line, outermost scope first. A line the
// engine cannot parse prints "LINE: error: MESSAGE", and the next line starts afresh, as the
// highlighter does.
//   korvo-highlight spans FILE
// The highlight spans a text field showing FILE at that path gets, one a line as
//   START-END CLASS "TEXT"
// with byte offsets into the file and the covered text quoted (quotes, backslashes, tabs and
// control bytes escaped). A file past the field's limits, or one without a syntax, prints none.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/textmate/parse_state.h"
#include "korvo/gui/highlight/textmate/scope.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace korvo::tools::highlight {

namespace textmate = korvo::gui::highlight::textmate;

struct Token {
  std::size_t start, end;
  std::vector<textmate::Scope> scopes;
};

// The tokens of a line of `length` bytes from its operations, applied to `stack` (which goes on to
// the next line). Neighbouring runs with the same stack are one token; bytes from `length` on
// (the "\n") are not shown. An operation that does not apply clears the stack.
std::vector<Token> tokens_of(std::size_t length, const textmate::LineOps& ops,
                             textmate::ScopeStack& stack);

// The syntax KEY names: by extension, else by name.
const textmate::Syntax* syntax_for_key(const textmate::SyntaxSet& set, std::string_view key);

// Writes the tokens of every line of `text`.
void write_scopes(const textmate::Syntax& syntax, std::string_view text, std::ostream& out);

// The program: returns its exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvo::tools::highlight
