// korvo/gui/style/tabs.h — every tab-like control of the window: the tab of a page's tab strip,
// the tab that cannot be chosen, the tab of a strip whose selection is a gliding highlight, the
// square on/off frame around an icon, and the one-line text that fades out over its last 32 px
// instead of being cut (the session tab's title). Pure builders: the page decides what is
// selected and attaches the clicks, tooltips and icons.
//   tab_item(tab_id("korvo-browser-tab", i), std::move(title), i == current, theme, 12)
//   strip_tab("korvo-right-tab-Changes", "Changes", selected, glide, theme, 12)
//   icon_toggle_frame("korvo-right-sidebar-close", false, true,
//   theme).child(icon("x").size(px(14)))
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style {

// Opacity of a tab or icon toggle that cannot be chosen.
inline constexpr float kDisabledTabOpacity = 0.35f;
// The width over which faded_text fades its end out.
inline constexpr float kFadeWidth = 32.0f;

// The id of the tab at `index` of a strip named `name` ("korvo-database-table-3").
std::string tab_id(std::string_view name, std::size_t index);

// A tab (26 px tall, 0.75 rem padding at the sides, 0.5 rem gap, text at `font_size`, corners G,
// pointing hand) holding `content` after its hover fill. Text `panel_fg` when selected, else
// `muted`, and `panel_fg` under the pointer. The fill rests in `panel` when selected (and stays
// so under the pointer), else transparent, easing to `panel` in 120 ms under the pointer.
korvo_ui::Element tab_item(std::string id, korvo_ui::Element content, bool selected,
                           const Theme& theme, float font_size);
korvo_ui::Element tab_item(std::string id, std::string label, bool selected, const Theme& theme,
                           float font_size);

// A tab that cannot be chosen: the same frame and corners, `muted` text, the whole at 0.35
// opacity; no cursor, no hover look, no fill.
korvo_ui::Element tab_disabled(std::string id, std::string label, const Theme& theme,
                               float font_size);

// A tab of a gliding strip: the same frame, corners 12 px while G > 0 (else square), a 1 px
// transparent border, pointing hand; text `panel_fg` when selected, else `muted`. Under the
// pointer the text is `panel_fg` and, when not selected, the background `panel_fg` at alpha 0.08
// with a `border` outline. The selected tab writes its bounds into `target` in every frame's
// prepaint (the strip's glide highlight, an earlier sibling, clears and reads it); the others
// leave it alone.
korvo_ui::Element strip_tab(std::string id, std::string label, bool selected, GlideTarget target,
                            const Theme& theme, float font_size);

// An empty 26 × 26 frame, centring the icon the caller adds, not shrinking, corners 12 px while
// G > 0 (else square), a 1 px border. On: `border` outline over `panel_fg` at alpha 0.08. Off: a
// transparent outline, taking the on look under the pointer when enabled. Enabled: pointing
// hand; disabled: 0.35 opacity and no hover look.
korvo_ui::Element icon_toggle_frame(std::string id, bool on, bool enabled, const Theme& theme);

// One fade run of faded_text: bytes [start, end) of the text drawn with the text colour's alpha
// multiplied by 1 − fade.
struct FadeRun {
  std::size_t start = 0, end = 0;
  float fade = 0;
  friend bool operator==(const FadeRun&, const FadeRun&) = default;
};

// The fade runs for a one-line text of `width` px whose character starting at byte s ends at
// `x_at(e)`: each character (UTF-8 code point) whose centre lies within the last 32 px of
// `max_width` gets ((x0 + x1) / 2 − (W − 32)) / 32, and the first one that reaches 1 fades the rest
// of the text out entirely. Empty when the text fits. Exposed for tests.
std::vector<FadeRun> fade_runs(std::string_view text, float width, float max_width,
                               const std::function<float(std::size_t)>& x_at);

// The text on one line in `font` at `font_size`, as a text element. When it is wider than
// `max_width` its characters fade out over the last 32 px by their centres (one value per
// character, not a gradient), and everything from the first fully faded character on is
// invisible; a text that fits is returned without runs.
korvo_ui::Element faded_text(korvo_ui::Window& window, std::string text, const Font& font,
                             float font_size, float max_width);

}  // namespace korvo::gui::style
