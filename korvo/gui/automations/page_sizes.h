// korvo/gui/automations/page_sizes.h — the sizes the automations page and its detail panel share:
// text sizes S + k that never go below 8 px and the kit's small button.
#pragma once

#include <algorithm>

namespace korvo::gui::automations {

inline constexpr float kMinText = 8;
inline constexpr float kButtonHeight = 24;
inline constexpr float kButtonPadding = 8;
inline constexpr float kDotSize = 8;

// S + k, never below 8 px.
inline float sized(float ui_size, float k) { return std::max(ui_size + k, kMinText); }

}  // namespace korvo::gui::automations
