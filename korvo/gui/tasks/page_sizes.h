// korvo/gui/tasks/page_sizes.h — the sizes the tasks page and its detail pane share: text and box
// sizes f + k that never go below 8 px, and the kit's small button.
#pragma once

#include <algorithm>

namespace korvo::gui::tasks {

inline constexpr float kMinSize = 8;
inline constexpr float kButtonHeight = 24;
inline constexpr float kButtonPadding = 8;

// f + k, never below 8 px.
inline float sized(float ui_size, float k) { return std::max(ui_size + k, kMinSize); }

}  // namespace korvo::gui::tasks
