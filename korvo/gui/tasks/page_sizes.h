// korvo/gui/tasks/page_sizes.h — the sizes the tasks page and its detail pane share: text and box
// sizes f + k that never go below 8 px, and the kit's small button.
#pragma once

#include "korvo/gui/style/derived_size.h"

namespace korvo::gui::tasks {

inline constexpr float kButtonHeight = 24;
inline constexpr float kButtonPadding = 8;

using style::sized;

}  // namespace korvo::gui::tasks
