// korvo/gui/style/derived_size.h — the rule behind the pages' sizes written "max(f + k, 8)":
// a text or box size derived from the interface font size f never goes below 8 px.
//   .text_size(px(style::sized(ui_size, -1)))   // 12 at f = 13, 8 at f = 6
#pragma once

#include <algorithm>

namespace korvo::gui::style {

inline constexpr float kMinDerivedSize = 8;

// f + k pixels, never below kMinDerivedSize.
inline float sized(float ui_size, float k) { return std::max(ui_size + k, kMinDerivedSize); }

}  // namespace korvo::gui::style
