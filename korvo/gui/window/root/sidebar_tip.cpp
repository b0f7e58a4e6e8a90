/*
 * Turns filled-in tip and drag values into elements: a column card with one child per coloured
 * line, wrapped in a fade, and a single-row pill with its label centred vertically. Neither
 * function keeps state; apart from the argument they read only the shared corner radius.
 */
#include "korvo/gui/window/root/sidebar_tip.h"

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

}  // namespace

Element render_sidebar_tip(const SidebarTip& tip) {
  Element card = div()
                     .id("korvo-sidebar-tip")
                     .flex()
                     .flex_col()
                     .gap(rem(0.25))
                     .py(rem(0.5))
                     .px(rem(0.75))
                     .max_w(px(kSidebarTipMaxWidth))
                     .rounded(px(style::corner_radius()))
                     .bg(to_hsla(tip.background))
                     .text_size(px(kSidebarTipTextSize));
  // An empty title must add no child at all, since even an empty child would take up one of the
  // column's gaps.
  if (!tip.title.empty()) {
    card.child(div()
                   .id("korvo-sidebar-tip-title")
                   .font_weight(700)
                   .text_color(to_hsla(tip.title_color))
                   .child(tip.title));
  }
  for (const auto& [line, color] : tip.lines) {
    card.child(div().text_color(to_hsla(color)).child(line));
  }
  return style::animated_fade("korvo-sidebar-tip-enter", std::move(card));
}

// Reads the look fields alone: order_key takes no part, so two rows with the same label and
// colours give the same pill.
Element render_tolka_drag(const TolkaDrag& drag) {
  return div()
      .id("korvo-tolka-drag")
      .flex()
      .items_center()
      .h(px(kTolkaDragHeight))
      .px(rem(0.75))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(drag.background))
      .text_color(to_hsla(drag.text_color))
      .text_size(px(drag.text_size))
      .child(drag.label);
}

}  // namespace korvo::gui
