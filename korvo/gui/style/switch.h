// korvo/gui/style/switch.h — two form pieces: the on/off switch of every boolean setting, and the
// bare text field, a framed row that hosts one text input. The caller attaches the switch's click
// and owns the text input.
//   switch_control("korvo-menu-bar-toggle", settings.menu_bar, theme)
//       .on_click([this](auto&, auto&) { toggle_menu_bar(); });
#pragma once

#include <string>

#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The switch's track.
inline constexpr float kSwitchWidth = 38;
inline constexpr float kSwitchHeight = 20;

// A 38 × 20 fully round track (whatever the corner radius) with a pointing hand, `accent` when on
// and `border` when off, easing to a new colour in 120 ms when the flag flips and not changing
// under the pointer; the "korvo-knob" inside slides to the on or off end, blending from `muted`
// to `window_bg`. (`switch` itself is a C++ keyword.)
korvo_ui::Element switch_control(std::string id, bool on, const Theme& theme);

// A row with `id` at least `min_height` high, 0.5 rem side padding, radius G, on `panel_dim`,
// a 1 px border in `border_color` (the caller shows focus with it), items centred, a pointing
// hand, holding the input's element in a cell that may shrink to zero width, so a long text never
// widens the frame.
korvo_ui::Element bare_text_field(std::string id, Rgba border_color, const Theme& theme,
                                  float min_height, InputView& input);

}  // namespace korvo::gui::style
