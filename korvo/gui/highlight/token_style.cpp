// korvo/gui/highlight/token_style.cpp — the class-to-style table.
#include "korvo/gui/highlight/token_style.h"

namespace korvo::gui::highlight {

// The initialisers are colour, bold, italic in that order; a colour alone leaves both flags at
// their default of false. Comment's {theme.muted, false, true} is thus italic and not bold.
TokenStyle token_style(TokenClass cls, const style::Theme& theme) {
  const auto ansi = [&](style::TerminalColor c) { return theme.terminal[c]; };
  switch (cls) {
    case TokenClass::Keyword:
      return {ansi(style::kMagenta)};
    case TokenClass::String:
      return {ansi(style::kGreen)};
    case TokenClass::Constant:
      return {ansi(style::kYellow)};
    case TokenClass::Comment:
      return {theme.muted, false, true};
    case TokenClass::Function:
      return {ansi(style::kBlue)};
    case TokenClass::Type:
      return {ansi(style::kCyan)};
    case TokenClass::Heading:
      return {ansi(style::kBlue), true, false};
    case TokenClass::Bold:
      return {theme.fg, true, false};
    case TokenClass::Italic:
      return {theme.fg, false, true};
    case TokenClass::Link:
      return {ansi(style::kCyan)};
    case TokenClass::Raw:
      return {ansi(style::kYellow)};
  }
  // For a value that is none of the enumerators: the theme's text colour in a regular font, so the
  // caller gets a usable style in any case.
  return {theme.fg};
}

}  // namespace korvo::gui::highlight
