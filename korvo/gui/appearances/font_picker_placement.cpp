// korvo/gui/appearances/font_picker_placement.cpp — the font picker's placement rule.
#include "korvo/gui/appearances/font_picker_placement.h"

#include <algorithm>

namespace korvo::gui::appearances {
namespace {

constexpr float kEdgeRoom = 12;      // kept free between the list and the window's edge
constexpr float kButtonGap = 4;      // between the button and the list
constexpr float kRoomBelowWanted = 160;

}  // namespace

PickerPlacement place_font_picker(const ButtonBounds& button, float window_height) {
  const float below = std::max(window_height - button.y - button.height - kEdgeRoom, 0.0f);
  const float above = std::max(button.y - kEdgeRoom, 0.0f);
  PickerPlacement p;
  p.upwards = below < kRoomBelowWanted && above > below;
  p.x = button.x;
  p.y = p.upwards ? button.y - kButtonGap : button.y + button.height + kButtonGap;
  p.max_height = std::clamp(p.upwards ? above : below, kPickerMinHeight, kPickerMaxHeight);
  p.width = std::max(button.width, kPickerMinWidth);
  return p;
}

}  // namespace korvo::gui::appearances
