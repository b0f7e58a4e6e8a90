// korvo/gui/appearances/font_picker_placement.h — where a font picker drops from its family
// button: below it when there is room (or no more room above), else above it, with the list's
// height and width limits. Pure, so the window's geometry rules are tested without a window.
//   PickerPlacement p = place_font_picker(bounds, window.size().height());
#pragma once

#include "korvo/gui/appearances/appearances_view.h"

namespace korvo::gui::appearances {

inline constexpr float kPickerMinHeight = 80;
inline constexpr float kPickerMaxHeight = 300;
inline constexpr float kPickerMinWidth = 240;
inline constexpr float kPickerWindowMargin = 8;

struct PickerPlacement {
  bool upwards = false;
  // The window point the picker's corner sits at: its bottom-left corner when it opens
  // upwards, its top-left corner otherwise.
  float x = 0, y = 0;
  float max_height = 0;  // 80..300
  float width = 0;       // the button's, at least 240
};

PickerPlacement place_font_picker(const ButtonBounds& button, float window_height);

}  // namespace korvo::gui::appearances
