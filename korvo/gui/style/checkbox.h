// korvo/gui/style/checkbox.h — the labelled checkbox: a 14 px box with a 1 px rim around an inner
// well, a check mark that fades in when the box becomes checked, and the label beside it. The
// page passes whether the box is checked and attaches the click that toggles its own flag.
//   checkbox("korvo-diff-viewed", viewed, "Viewed", theme, 12)
//       .on_click([this](auto&, auto&) { viewed = !viewed; notify(); })
#pragma once

#include <chrono>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// How long the check mark takes to fade in.
inline constexpr std::chrono::milliseconds kCheckFadeDuration{120};

// A row with `id` (flex, centred, 0.5 rem gap, not shrinking, pointing hand, text at `font_size`
// in `fg`) holding the box and then the label. The box ("box", 14 × 14) shows its colour — `accent`
// checked, `border` not — as the 1 px rim around the well ("well", inset 1 px): `accent` checked,
// `panel_dim` not; both through the hover fill with equal rest and hover colours, so hovering
// changes only the cursor, and with corner class 1 (2G/3, capped at half the side). Checked, the
// well holds the "check" icon (10 × 10, `window_bg`), which fades in over 120 ms (ease-out quint)
// each time it appears; unchecking removes it at once. The label is never cut.
korvo_ui::Element checkbox(std::string id, bool checked, std::string label, const Theme& theme,
                           float font_size);

// A switch with a line that explains it: a column with `id` (pointing hand, 2 px gap) holding
// checkbox(id + "-title", checked, title, ...) and, under the title, `detail` ("{id}-detail")
// in `muted` at `font_size`, cut with an ellipsis. The caller attaches the click to the column.
korvo_ui::Element checkbox_row_ports(std::string id, bool checked, std::string title,
                                     std::string detail, const Theme& theme, float font_size);

}  // namespace korvo::gui::style
