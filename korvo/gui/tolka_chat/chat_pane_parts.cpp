/*
 * Builds the pieces that a side pane is put together from. A caller makes its header with
 * pane_header, fills a scroll column with rows, and hands both to pane_frame, which keeps the
 * header fixed and gives the column the remaining height. Nothing is kept between calls: colours
 * and sizes come from the PaneLook passed in, which holds its theme by reference.
 */
#include "korvo/gui/tolka_chat/chat_pane_parts.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/tolka_chat/chat_captions.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// At font size 13 the small text is 11; at 9 it is 8, where the subtraction alone would give 7.
constexpr float kMinPaneSmallText = 8;

}  // namespace

float small_text(const PaneLook& look) { return std::max(look.font_size - 2, kMinPaneSmallText); }

Element pane_header(const PaneLook& look, std::string title, std::string close_id,
                    std::function<void()> close, HeaderRule rule) {
  Element header = div().flex().flex_row().items_center().justify_between().px(px(12)).py(px(6));
  if (rule == HeaderRule::Below) header.border_b().border_color(to_hsla(look.theme.border));
  header
      .child(div()
                 .text_size(px(small_text(look)))
                 .text_color(to_hsla(look.theme.muted))
                 .child(korvo_ui::text(std::move(title))))
      .child(style::status_chip(std::move(close_id), style::icon_bytes("x"), false, look.theme)
                 .on_click([close = std::move(close)](const korvo_ui::ClickEvent&,
                                                      korvo_ui::EventContext&) {
                   // A caller may pass no close action; calling an empty std::function would
                   // throw.
                   if (close) close();
                 }));
  return header;
}

// Both columns need min_h_0: without it a flex child does not shrink below its content, so a long
// body would stretch the pane instead of scrolling.
Element pane_frame(Element header, Element scroll, PaneSpacing spacing) {
  return div()
      .flex()
      .flex_col()
      .h_full()
      .min_h_0()
      .child(std::move(header))
      .child(std::move(scroll)
                 .flex()
                 .flex_col()
                 .gap(px(spacing.gap))
                 .flex_1()
                 .min_h_0()
                 .px(px(12))
                 .pt(px(spacing.top))
                 .pb(px(12))
                 .overflow_y_scroll());
}

Element device_fact(const PaneLook& look, const style::Rgba& color, std::string_view id) {
  // Rounding up gives the first line the odd character: 32 characters split 16 and 16, 5 split 3
  // and 2. A one-character ID fills only the first line, and the check below leaves out the
  // second.
  const std::size_t half = (id.size() + 1) / 2;
  Element lines = div().flex().flex_col().text_color(to_hsla(color));
  lines.child(div().child(korvo_ui::text(std::string(id.substr(0, half)))));
  if (id.size() > half) lines.child(div().child(korvo_ui::text(std::string(id.substr(half)))));
  return captioned(look.theme.muted, "Device", std::move(lines), small_text(look));
}

}  // namespace korvo::gui::tolka_chat
