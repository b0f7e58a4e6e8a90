// korvo/gui/style/section_card.cpp — the titled section card.
#include "korvo/gui/style/section_card.h"

#include <algorithm>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/layout_widgets.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

korvo_ui::Element titled_card(const Theme& theme, std::string title, float font_size) {
  const float h = titled_card_tab_height(font_size);
  const float g = corner_radius();
  // A tab closer to the edge than 12 px would crowd a square card's corner; past 12 it follows
  // the rounding so that it never starts inside the curve.
  const float tab_left = std::max(g, 12.0f);
  korvo_ui::Element tab = korvo_ui::div()
                              .absolute()
                              .top(px(-h))
                              .left(px(tab_left))
                              .h(px(h))
                              .flex()
                              .items_center()
                              .px(rem(0.75))
                              .rounded_corners(korvo_ui::Corners{g, g, 0, 0})
                              .bg(to_hsla(theme.panel_dim))
                              .border_1()
                              .border_color(to_hsla(theme.border))
                              .text_size(px(font_size))
                              .font_weight(700)
                              .text_color(to_hsla(theme.muted))
                              .child(korvo_ui::text(std::move(title)));
  return section_card(theme).relative().mt(px(h)).child(std::move(tab));
}

}  // namespace korvo::gui::style
