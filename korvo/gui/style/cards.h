// korvo/gui/style/cards.h — the kit's small blocks that are neither buttons nor marks: the meter
// track, the selectable card with its fading selection outline, the floating card that keeps
// clicks to itself, the placeholder line of empty or loading panes and the framed code block of
// the work pages' prompts, commands and gates. text_scale.h holds the
// five text sizes; layout_widgets.h the text builders these sit beside.
//   card.child(meter_track("korvo-mission-detail-ctx", true, theme.accent, theme, 0.4f, 6));
#pragma once

#include <string>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// A fully round track, 100 % of its parent wide and `height` px high, in `muted` at 0.18 of its
// alpha, holding the "korvo-meter" fill in `fill` at `value` clamped to 0..1 (0 without a value).
// The fill glides to a new value.
korvo_ui::Element meter_track(std::string id, bool has_value, Rgba fill, const Theme& theme,
                              float value, float height);

// A card (column, clipped, radius G, 1 px `border`, pointing hand) whose hover fill rests in
// `panel` when selected and `panel_dim` when not and goes to `panel` under the pointer. A selected
// card also shows an outline in `border_strong` (id: the card's id and "-outline") that fades in
// over 140 ms when it becomes selected and goes at once when it stops being selected. The caller
// adds the content.
korvo_ui::Element select_card(std::string id, bool selected, const Theme& theme);

// A popover card (column, 0.5 rem gap and padding, radius 4G/3, 1 px `border`, on `panel`). A left
// press inside it goes no further, so it does not reach the surface behind.
korvo_ui::Element floating_card(const Theme& theme);

// The floating panel of every dropdown of the window: a column 260 px wide, 0.25 rem padding and
// gap, scrolling vertically, radius 4G/3, 1 px `border`, on `bg`. The caller adds the rows, the
// panel's position, its height limit and its press-outside listener.
korvo_ui::Element dropdown_panel(std::string id, const Theme& theme);

// A line that fills its parent's free space and centres `text` at the interface font size (at
// least 8) in `muted`: the text of empty or loading panes ("Reading changes…").
korvo_ui::Element placeholder_line(const Theme& theme, const Appearance& appearance,
                                   std::string text);

// `text` in `font_family` at max(f − 1, 8) in `panel_fg`, framed: 0.75 rem padding on every side,
// the kit's corner radius, a 1 px `border` border, on `panel_dim`.
korvo_ui::Element code_block(const Theme& theme, const std::string& font_family, float ui_size,
                             std::string text);

}  // namespace korvo::gui::style
