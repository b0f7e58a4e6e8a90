// korvo/gui/style/buttons.h — the three buttons every page uses: the text button in four kinds,
// the main window's toolbar icon button (an icon with a tooltip, optionally a menu chevron) and
// the square icon button. The builders return plain elements with the given id; the caller
// attaches the click handler. The hover look runs in the "korvo-fill" element, not by rebuilding.
//   text_button("korvo-diff-send", "Send", ButtonKind::Primary, theme, true, ui_size, 24, 8)
//       .on_click([this](auto&, auto&) { send(); });
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

enum class ButtonKind : std::uint8_t { Primary = 0, Secondary = 1, Ghost = 2, Danger = 3 };

// Opacity of a disabled text button.
inline constexpr float kDisabledButtonOpacity = 0.55f;

// A label in a rounded box of `height` px with `padding` px at the sides, radius G, the text at
// `font_size`. Every kind has the same outer size: Primary has no border and one more pixel of
// padding on each side, the others a 1 px border (Ghost's is transparent). Enabled: a pointing
// hand and a 120 ms hover fill (and, but for Primary, the kind's hover text colour). Disabled:
// 0.55 opaque, the rest fill under the pointer too, no cursor change. Callers use height 24 with
// padding 8, or 28 with 12.
korvo_ui::Element text_button(std::string id, std::string label, ButtonKind kind,
                              const Theme& theme, bool enabled, float font_size, float height,
                              float padding);
// The same with `label` placed as the only child.
korvo_ui::Element text_button(std::string id, korvo_ui::Element label, ButtonKind kind,
                              const Theme& theme, bool enabled, float font_size, float height,
                              float padding);

// The borderless form: the label in the kind's text colour, no border, no fill at rest, the
// `panel_dim` fill under the pointer. Same height and padding as text_button.
korvo_ui::Element text_button_ghost(std::string id, std::string label, ButtonKind kind,
                                    const Theme& theme, float font_size, float height,
                                    float padding);

// The toolbar's icon button at interface font size U (from `appearance`): S = max(U + 11, 8) high
// and at least S wide, radius G, the icon max(U, 8) square in `panel_fg` when active else in
// `muted`, a transparent-to-`panel_dim` hover fill. With `menu`, 5 px side padding and a "chevron-
// down" of max(U − 2, 8) after the icon. The tooltip shows `tooltip`.
korvo_ui::Element toolbar_icon_button(const Theme& theme, const Appearance& appearance,
                                      std::string id, SvgDocument svg, std::string tooltip,
                                      bool active, bool menu);

// An icon button `size` px square, radius G: the icon 0.58 × size in the kind's colour (`accent`,
// `panel_fg`, `muted`, `alert`), a hover fill from transparent to `panel_dim` (Danger: `alert` at
// 0.16 of its alpha).
korvo_ui::Element square_icon_button(std::string id, SvgDocument svg, ButtonKind kind,
                                     const Theme& theme, float size);

// The chip of an icon control: a square_icon_button of `size` px, Secondary (`panel_fg`) when
// `selected`, else Ghost (`muted`). The header's pane toggles use it at kStatusChipSize.
inline constexpr float kStatusChipSize = 18;
korvo_ui::Element status_chip(std::string id, SvgDocument svg, bool selected, const Theme& theme,
                              float size = kStatusChipSize);
// The resting chip without an id, for controls inside rows: the caller adds the id, the tooltip
// and the click handler.
korvo_ui::Element status_chip_small(SvgDocument svg, const Theme& theme,
                                    float size = kStatusChipSize);

// The kit's text tooltip: `text` at `font_size` in `panel_fg` on a `panel` box with a 1 px border.
std::function<korvo_ui::Element(korvo_ui::Window&)> text_tooltip(const Theme& theme,
                                                                 std::string text, float font_size);

// One line of a tooltip view, in its own colour.
struct TooltipLine {
  std::string text;
  Rgba color;
};
// The window's tooltip view "korvo-tooltip": `title` in `panel_fg` over `lines`, at `font_size`
// on the text tooltip's box; the title and lines are moved into the builder and released with it.
std::function<korvo_ui::Element(korvo_ui::Window&)> tooltip_view(const Theme& theme,
                                                                 float font_size, std::string title,
                                                                 std::vector<TooltipLine> lines);

}  // namespace korvo::gui::style
