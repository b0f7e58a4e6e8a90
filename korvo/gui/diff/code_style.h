// korvo/gui/diff/code_style.h — how the diff's code is set: the code font (the terminal font's
// family at the interface size minus one) and the text style of each syntax token kind.
//   auto font = diff::code_font(settings.terminal_font, settings.ui_font_size);
//   runs.push_back({text, diff::syntax_style(theme, span.kind)});
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/style.h"

namespace korvo::gui::diff {

struct CodeFont {
  std::string family;
  float size = 12;
  friend bool operator==(const CodeFont&, const CodeFont&) = default;
};

// `terminal_font` when that family is installed, else the system's fixed-pitch family; at
// `ui_font_size` − 1 px, never below 8. UI thread (it asks the font database; the answer for the
// last family is kept).
CodeFont code_font(const std::string& terminal_font, float ui_font_size);

// The colour and emphasis of token kind 0 to 11 (palette entries of the theme's terminal colours,
// `muted` or `fg`; bold or italic for some). Another kind: the text's own style.
korvo_ui::TextStyle syntax_style(const style::Theme& theme, std::uint8_t kind);

}  // namespace korvo::gui::diff
