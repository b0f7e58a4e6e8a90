// korvo/gui/highlight/token_class.h — the eleven kinds of token the editor colours, and the kind
// of a scope stack: its scopes are tested from the innermost out against a fixed table of scope
// selectors, and the first row that matches decides. A "source" scope or an operator scope ends
// the walk uncoloured, so a code grammar's outermost scope never colours text and operators stay
// plain inside keywords. The Markdown kinds (Heading to Raw) arise only in Markdown mode.
//   token_class(stack.scopes(), /*markdown=*/false)  // string.quoted.double.js gives String
// The selector table is built once, on first use, from any thread; should it fail to build,
// every stack is plain.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "korvo/gui/highlight/textmate/scope.h"

namespace korvo::gui::highlight {

enum class TokenClass : std::uint8_t {
  Keyword = 0,
  String = 1,
  Constant = 2,
  Comment = 3,
  Function = 4,
  Type = 5,
  Heading = 6,
  Bold = 7,
  Italic = 8,
  Link = 9,
  Raw = 10,
};

// The class of the text under `stack` (outermost scope first); none for plain text.
std::optional<TokenClass> token_class(std::span<const textmate::Scope> stack, bool markdown);

// "Keyword", "String", ...: the class's name as tools print it.
std::string_view to_string(TokenClass c);

}  // namespace korvo::gui::highlight
