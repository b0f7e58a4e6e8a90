// korvo/gui/mission/pill_colors.h — the two fills of a selectable row or pill: at rest and under
// the pointer, for the kit's hover fill.
//   auto [rest, hover] = pill_colors(selected, theme);
#pragma once

#include <utility>

#include "korvo/gui/style/theme.h"

namespace korvo::gui {

// Selected: the theme's panel twice. Not selected: transparent at rest, panel_dim under the
// pointer.
std::pair<korvo_ui::Hsla, korvo_ui::Hsla> pill_colors(bool selected, const style::Theme& theme);

}  // namespace korvo::gui
