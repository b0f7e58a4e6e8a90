// The class-to-style table on a theme whose colours are all told apart.
#include "korvo/gui/highlight/token_style.h"

#include <gtest/gtest.h>

namespace korvo::gui::highlight {
namespace {

TEST(TokenStyle, TheThemesAnsiColoursAndItsTextColours) {
  style::Theme theme = style::default_theme();
  for (std::size_t i = 0; i < theme.terminal.size(); ++i) {
    // Gives each entry its own grey: 0x101010 for i = 0, 0x202020 for i = 1. A class that took the
    // wrong palette entry would then fail the comparison.
    theme.terminal[i] = style::rgb(0x101010 * static_cast<std::uint32_t>(i + 1));
  }
  theme.fg = style::rgb(0xfefefe);
  // One step away from 0x808080, the grey that i = 7 gets, so muted cannot be mistaken for a
  // palette colour.
  theme.muted = style::rgb(0x808081);
  const auto& ansi = theme.terminal;
  using enum TokenClass;
  // Link and Type share cyan, Raw and Constant share yellow; the test pins those pairs as well.
  const struct {
    TokenClass cls;
    TokenStyle want;
  } kCases[] = {
      {Keyword, {ansi[style::kMagenta]}},    {String, {ansi[style::kGreen]}},
      {Constant, {ansi[style::kYellow]}},    {Comment, {theme.muted, false, true}},
      {Function, {ansi[style::kBlue]}},      {Type, {ansi[style::kCyan]}},
      {Heading, {ansi[style::kBlue], true}}, {Bold, {theme.fg, true}},
      {Italic, {theme.fg, false, true}},     {Link, {ansi[style::kCyan]}},
      {Raw, {ansi[style::kYellow]}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(to_string(c.cls));
    EXPECT_EQ(token_style(c.cls, theme), c.want);
  }
}

}  // namespace
}  // namespace korvo::gui::highlight
