// korvo/gui/style/segmented.h — the segmented control: a recessed tray of small mutually
// exclusive choices (a time range, a machine filter, an update channel). The page puts its
// segments into the tray, decides which one is selected and attaches the clicks.
//   segment_track(theme)
//       .child(segment("korvo-stats-range-7 days", "7 days", range == 7, true, theme, 12))
//       .child(segment("korvo-stats-range-30 days", "30 days", range == 30, true, theme, 12))
#pragma once

#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The empty tray: a row that does not shrink, padded 2 px, 0.25 rem between segments, corners G,
// `panel_dim` with a 1 px `border` outline. It grows with its segments.
korvo_ui::Element segment_track(const Theme& theme);

// One choice with `id`: 18 px tall, padded 0.5 rem left and right, the label centred at
// `font_size`, corners 2G/3, over a hover fill of corner class 1. Selection decides first:
//   selected — weight 700, `window_bg` text, `accent` at rest and under the pointer, no cursor;
//   enabled — weight 400, `fg` text, pointing hand, transparent easing to `panel` (120 ms);
//   disabled — weight 400, `muted` at 0.55 of its alpha, no cursor, no visible hover.
// The label is never cut.
korvo_ui::Element segment(std::string id, std::string label, bool selected, bool enabled,
                          const Theme& theme, float font_size);

}  // namespace korvo::gui::style
