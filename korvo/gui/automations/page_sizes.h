// korvo/gui/automations/page_sizes.h — the sizes the automations page and its detail panel share:
// text sizes S + k that never go below 8 px and the kit's small button.
#pragma once

#include "korvo/gui/style/derived_size.h"

namespace korvo::gui::automations {

inline constexpr float kMinText = style::kMinDerivedSize;
inline constexpr float kButtonHeight = 24;
inline constexpr float kButtonPadding = 8;
inline constexpr float kDotSize = 8;

using style::sized;

}  // namespace korvo::gui::automations
