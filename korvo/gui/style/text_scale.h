// korvo/gui/style/text_scale.h — the five text sizes pages derive from the interface font size:
// display, second, body, small and caption. Toasts, empty states and headings read them.
//   TextScale s = text_scale(*appearance);   // U = 13: 22, 15, 13, 12, 11
#pragma once

#include "korvo/gui/style/appearance.h"

namespace korvo::gui::style {

// Pixels, largest first. No size is below 8.
struct TextScale {
  float first = 22;   // display
  float second = 15;  // headings
  float third = 13;   // body
  float fourth = 12;  // small
  float fifth = 11;   // caption
  friend bool operator==(const TextScale&, const TextScale&) = default;
};

// The scale of interface font size U: U + 9, U + 2, U, U − 1 and U − 2, each at least 8.
TextScale text_scale(const Appearance& appearance);
TextScale text_scale_for(float ui_font_size);

}  // namespace korvo::gui::style
