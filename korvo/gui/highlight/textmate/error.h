// korvo/gui/highlight/textmate/error.h — why the grammar engine could not parse a line, build a
// scope or apply an operation. A line that fails is left plain by its caller, which starts the
// next line from a fresh parse state; `message()` says what went wrong for logs and tools.
//   if (!ops) log(ops.error().message());
#pragma once

#include <string>

namespace korvo::gui::highlight::textmate {

enum class ErrorKind {
  InvalidUtf8,     // the line is not UTF-8; detail: the byte offset
  NoLineBreak,     // the line does not end in "\n"
  BadGrammar,      // a grammar of the set cannot be read; detail: its scope and why
  BadPattern,      // a pattern does not compile; detail: the pattern and Oniguruma's words
  SearchLimit,     // a search backtracked past its limit; detail: Oniguruma's words
  StepLimit,       // the line took more scanning steps than its length allows
  NestingLimit,    // captures that are re-parsed nested deeper than the limit
  BadScope,        // a scope name cannot be parsed; detail: the name
  ScopeTableFull,  // the process has interned as many scopes as it keeps
  StackUnderflow,  // a pop of more scopes than the stack holds
};

struct Error {
  ErrorKind kind;
  std::string detail;

  std::string message() const;
  friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace korvo::gui::highlight::textmate
