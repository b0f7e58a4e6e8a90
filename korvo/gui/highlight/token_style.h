// korvo/gui/highlight/token_style.h — how each token class is painted: one table for every view
// that draws highlight spans (the text field, the changes view). Colours are the theme's: the
// ANSI palette of its terminal colours, and its own text colours for comments and Markdown
// emphasis. Plain text keeps the view's own colour and font.
//   const TokenStyle s = token_style(TokenClass::Comment, theme);  // muted, italic
#pragma once

#include "korvo/gui/highlight/token_class.h"
#include "korvo/gui/style/theme.h"

namespace korvo::gui::highlight {

struct TokenStyle {
  style::Rgba color;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TokenStyle&, const TokenStyle&) = default;
};

TokenStyle token_style(TokenClass cls, const style::Theme& theme);

}  // namespace korvo::gui::highlight
