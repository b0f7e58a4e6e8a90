// korvo/gui/highlight/textmate/error.cpp — the texts of the engine's errors.
#include "korvo/gui/highlight/textmate/error.h"

namespace korvo::gui::highlight::textmate {

// Builds the readable sentence for an error from its kind, adding detail for the kinds that carry
// one. The switch has no default, so a compiler that warns about unhandled enumerators can point
// at a kind that was added without a text.
std::string Error::message() const {
  switch (kind) {
    case ErrorKind::InvalidUtf8:
      // detail is appended as it is, so it holds the offset already written as text: "7" ends the
      // sentence in "at byte 7".
      return "the line is not valid UTF-8 at byte " + detail;
    case ErrorKind::NoLineBreak:
      return "the line does not end in a line break";
    case ErrorKind::BadGrammar:
      return "the grammar cannot be read: " + detail;
    case ErrorKind::BadPattern:
      return "a pattern does not compile: " + detail;
    case ErrorKind::SearchLimit:
      return "a pattern search gave up: " + detail;
    case ErrorKind::StepLimit:
      return "the line takes too many steps to parse";
    case ErrorKind::NestingLimit:
      return "captures are nested too deeply";
    case ErrorKind::BadScope:
      return "not a scope name: \"" + detail + "\"";
    case ErrorKind::ScopeTableFull:
      return "too many distinct scopes";
    case ErrorKind::StackUnderflow:
      return "a pop of more scopes than the stack holds";
  }
  return "unknown error";
}

}  // namespace korvo::gui::highlight::textmate
