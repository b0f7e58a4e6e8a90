// korvo/gui/style/cards.cpp — the text scale, the meter track, the selectable and floating cards
// and the placeholder line.
#include "korvo/gui/style/cards.h"

#include <algorithm>
#include <cmath>

#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/meter.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;
using korvo_ui::rem;

// Builds the text sizes and the small element trees that panes are put together from. Each builder
// returns its element by value, so a caller can chain more properties or children onto it. Colours
// come in with the theme argument, while the corner radius is read from the kit-wide setting
// through corner_radius() during the build. Motion is left to helpers: meter_fill, tinted_child
// and animated_fade. The floor below is shared by the text scale and the placeholder line;
// code_block gets its size from sized().
constexpr float kMinTextSize = 8;
// The track shows the muted colour this faintly, so the fill stands out.
constexpr float kTrackAlpha = 0.18f;

}  // namespace

TextScale text_scale_for(float u) {
  // Each size is raised on its own, so steps merge at small settings: u = 9 gives 18, 11, 9, 8 and
  // 8, the last of them 7 before the floor.
  auto at_least_8 = [](float v) { return std::max(v, kMinTextSize); };
  return TextScale{at_least_8(u + 9), at_least_8(u + 2), at_least_8(u), at_least_8(u - 1),
                   at_least_8(u - 2)};
}

TextScale text_scale(const Appearance& appearance) {
  return text_scale_for(appearance.ui_font_size);
}

// NaN is tested before the clamp because std::clamp would hand it on: every comparison with NaN is
// false. Other values end in range, 1.7 as 1 and -0.3 as 0.
korvo_ui::Element meter_track(std::string id, bool has_value, Rgba fill, const Theme& theme,
                              float value, float height) {
  // NaN takes the empty end, like a missing value.
  const float fraction = has_value && !std::isnan(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  return korvo_ui::div()
      .id(std::move(id))
      .relative()
      .w_full()
      .h(px(height))
      .flex_shrink_0()
      .rounded_full()
      .bg(to_hsla(theme.muted.with_alpha_scaled(kTrackAlpha)))
      .child(meter_fill(fill, fraction));
}

korvo_ui::Element select_card(std::string id, bool selected, const Theme& theme) {
  const float g = corner_radius();
  // Made before id is moved into the card, after which its text can no longer be relied on.
  std::string outline_id = id + "-outline";
  auto card = korvo_ui::div()
                  .id(std::move(id))
                  .flex()
                  .flex_col()
                  .overflow_hidden()
                  .rounded(px(g))
                  .border_1()
                  .border_color(to_hsla(theme.border))
                  .cursor_pointer();
  // For a selected card both colours are panel, so the pointer changes nothing there.
  card = tinted_child(std::move(card), selected ? theme.panel : theme.panel_dim, theme.panel, 2);
  // The outline is a child of its own and not a change to the card's border. Being absolute, it
  // takes no room in the column, so selecting a card does not shift its content.
  if (selected) {
    // The fade is keyed by the outline's id: the outline leaves the tree with the selection, so
    // its fade starts over the next time the card is selected.
    auto outline = korvo_ui::div()
                       .id(outline_id)
                       .absolute()
                       .top(px(0))
                       .left(px(0))
                       .size_full()
                       .rounded(px(g))
                       .border_1()
                       .border_color(to_hsla(theme.border_strong));
    card.child(animated_fade(std::move(outline_id), std::move(outline)));
  }
  return card;
}

// The radius is a third larger than select_card's: a setting of 12 gives 16.
korvo_ui::Element floating_card(const Theme& theme) {
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.5))
      .p(rem(0.5))
      .rounded(px(4 * corner_radius() / 3))
      .border_1()
      .border_color(to_hsla(theme.border))
      .bg(to_hsla(theme.panel))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& cx) {
                       // The listener is bound to the left button, so presses of other buttons are
                       // not stopped here.
                       cx.stop_propagation();
                     });
}

// Without a height limit the column grows with its rows and nothing scrolls. Unlike floating_card,
// it does not stop presses.
korvo_ui::Element dropdown_panel(std::string id, const Theme& theme) {
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .w(px(260))
      .p(rem(0.25))
      .gap(rem(0.25))
      .overflow_y_scroll()
      .rounded(px(4 * corner_radius() / 3))
      .border_1()
      .border_color(to_hsla(theme.border))
      .bg(to_hsla(theme.bg));
}

korvo_ui::Element placeholder_line(const Theme& theme, const Appearance& appearance,
                                   std::string text) {
  // flex_1 takes effect in a flex parent; elsewhere the line is only as high as its text.
  return korvo_ui::div()
      .flex()
      .flex_1()
      .items_center()
      .justify_center()
      .px(rem(1.5))
      .text_center()
      .text_size(px(std::max(appearance.ui_font_size, kMinTextSize)))
      .text_color(to_hsla(theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

korvo_ui::Element code_block(const Theme& theme, const std::string& font_family, float ui_size,
                             std::string text) {
  // ui_size is the interface size and not the finished one: 13 shows the text at 12.
  return korvo_ui::div()
      .p(rem(0.75))
      .rounded(px(corner_radius()))
      .border_1()
      .border_color(to_hsla(theme.border))
      .bg(to_hsla(theme.panel_dim))
      .font_family(font_family)
      .text_size(px(sized(ui_size, -1)))
      .text_color(to_hsla(theme.panel_fg))
      .child(std::move(text));
}

}  // namespace korvo::gui::style
