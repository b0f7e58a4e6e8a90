/*
 * Draws the page header as layers in one fixed-height box: picture, fade, close button, then the
 * heading and summary. The layers are absolutely positioned and overlap, so the order in which
 * they are added decides what lies on top. The picture is decoded from bytes built into the
 * program and is the only layer that can be missing.
 */
#include "korvo/gui/overview/overview_header.h"

#include <QtGui/QImage>

#include <utility>

#include "korvo/gui/overview/banner_bytes.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// The fade leaves the picture clear over its top fifth.
constexpr float kFadeStart = 0.2f;

// The transparent end is the target colour with alpha 0, so only the opacity changes along the
// fade and no other tint shows halfway. In a header 232 px high the picture stays clear for about
// 46 px.
korvo_ui::Fill header_fade(korvo_ui::Hsla into) {
  korvo_ui::Hsla clear = into;
  clear.a = 0;
  korvo_ui::Fill fade;
  fade.angle_deg = 180;  // top to bottom
  fade.stops = {{clear, 0}, {clear, kFadeStart}, {into, 1}};
  return fade;
}

}  // namespace

const QImage* banner_image() {
  // Decoded once for the process: a function-local static's initialisation is thread-safe.
  static const QImage decoded = [] {
    // If decoding fails the image stays null, and that result is kept as well: later calls return
    // nullptr without trying again.
    QImage image;
    image.loadFromData(internal::kBannerBytes, static_cast<int>(internal::kBannerSize), "PNG");
    return image;
  }();
  return decoded.isNull() ? nullptr : &decoded;
}

Element render_overview_header(const OverviewLook& look, std::string heading, std::string summary,
                               ClickHandler on_close) {
  // Being relative makes this box the reference for its absolute layers, and overflow_hidden cuts
  // off whatever reaches past its edges.
  Element header = div()
                       .id("korvo-overview-header")
                       .relative()
                       .w_full()
                       .h(px(kHeaderHeight))
                       .flex_shrink_0()
                       .overflow_hidden();
  if (const QImage* picture = banner_image()) {
    header.child(div().absolute().top(px(0)).left(px(0)).size_full().child(
        korvo_ui::img(*picture, korvo_ui::ObjectFit::Cover).size_full()));
  }
  // Added after the picture so that it covers it, and before the button and text so that it does
  // not dim them. It is drawn without a picture too.
  header.child(
      div().absolute().top(px(0)).left(px(0)).size_full().bg(header_fade(to_hsla(look.theme.bg))));
  const float chip = look.size(11);
  Element close = style::square_icon_button("korvo-overview-close", style::icon_bytes("x"),
                                            style::ButtonKind::Ghost, look.theme, chip)
                      .tooltip(style::text_tooltip(look.theme, "Close", look.size(-1)))
                      .on_click(std::move(on_close));
  header.child(div().absolute().top(px(12)).right(px(12)).child(std::move(close)));
  // Pinned to the bottom and both sides, so a heading that needs more height grows upward and the
  // summary keeps its place.
  header.child(div()
                   .absolute()
                   .left(px(32))
                   .right(px(32))
                   .bottom(px(24))
                   .flex()
                   .flex_col()
                   .gap(px(6))
                   .child(div()
                              .id("korvo-overview-heading")
                              .text_size(px(look.size(9)))
                              .font_weight(700)
                              .text_color(to_hsla(look.theme.fg))
                              .child(korvo_ui::text(std::move(heading))))
                   .child(div()
                              .id("korvo-overview-summary")
                              .text_size(px(look.size(0)))
                              .text_color(to_hsla(look.theme.muted))
                              .child(korvo_ui::text(std::move(summary)))));
  return header;
}

}  // namespace korvo::gui::overview
