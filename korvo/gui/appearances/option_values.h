// korvo/gui/appearances/option_values.h — the value texts beside the appearances window's
// sliders: the shortest decimal form of the value to three decimals, then the unit.
//   percent_text(0.5f);  // "50%"
//   pixels_text(8);      // "8px"
#pragma once

#include <string>

namespace korvo::gui::appearances {

// The fraction × 100, then "%".
std::string percent_text(float fraction);
// The value, then "px".
std::string pixels_text(float value);

}  // namespace korvo::gui::appearances
