// korvo/gui/style/toast_card.h — one toast as the window's toast list draws it: the level's icon,
// an optional bold title, the message and a close mark, in a 320 px card. The list owns the
// toasts, their time-outs, their entry and the click that dismisses one.
//   toast_card("korvo-toast-7", ToastLevel::Error, "Push failed", message, theme, sizes)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

enum class ToastLevel : std::uint8_t { Info = 0, Success = 1, Error = 2 };

// The card is this wide; long messages wrap inside it.
inline constexpr float kToastWidth = 320;

// The level's colour (Info `muted`, Success `ok`, Error `alert`) and its Lucide icon ("info",
// "check", "circle-alert").
Rgba toast_color(ToastLevel level, const Theme& theme);
const char* toast_icon(ToastLevel level);

// The card: a row on `sidebar_bg` with a 1 px border, radius G, a transparent-to-`panel` hover
// fill and a pointing hand. Text at the fourth size T with lines of 1.4 T; the level icon at the
// third size and the "x" close mark at the fifth, each centred on the first line. With a title,
// the title is `panel_fg` at weight 600 and the message `muted`; without, the message is
// `panel_fg`.
korvo_ui::Element toast_card(std::string id, ToastLevel level, std::optional<std::string> title,
                             std::string message, const Theme& theme, const TextScale& sizes);

// A box `line_height` high that centres `icon` (not shrinking), so an icon lines up with the first
// line of the text beside it.
korvo_ui::Element icon_slot(float line_height, korvo_ui::Element icon);

}  // namespace korvo::gui::style
