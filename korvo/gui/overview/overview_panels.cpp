/*
 * Builds the overview's frames as korvo_ui element trees from a look (theme and interface font
 * size) and the caller's texts and elements. The builders keep no state: strings and elements come
 * in by value and are moved into the returned tree, on which the caller may go on chaining calls.
 * Text sizes go through OverviewLook::size, which holds the lower limit for all of them. A caller
 * can fill card_list with cards and hand it to section_panel as the body.
 */
#include "korvo/gui/overview/overview_panels.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/layout_widgets.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kMinText = 8;
constexpr float kDetailWidth = 500;
// The kit's corner class 2 is the corner radius itself.
constexpr std::uint8_t kCornerClass = 2;

// The zero minimum width lets the line shrink below its text's natural width in a flex box;
// without it the text would widen the row and truncate would have nothing to cut. Callers chain
// size, weight and colour onto the result.
Element one_line(std::string text) {
  return div().min_w_0().truncate().child(korvo_ui::text(std::move(text)));
}

}  // namespace

// With U = 13 a step of -2 gives 11; with U = 8 the sum is 6 and the result is 8.
float OverviewLook::size(float n) const { return std::max(ui_size + n, kMinText); }

Element section_panel(const OverviewLook& look, std::string title, std::optional<std::size_t> count,
                      Element body) {
  Element head = div().flex().flex_row().items_center().justify_between().child(
      style::muted_label(look.theme, std::move(title), look.size(-2)));
  // The count is read only once it is known to be there; an absent count and 0 both leave the
  // title alone in the row.
  if (count && *count != 0) {
    head.child(div()
                   .text_size(px(look.size(-2)))
                   .text_color(to_hsla(look.theme.muted))
                   .child(korvo_ui::text(std::to_string(*count))));
  }
  return div()
      .flex()
      .flex_col()
      .gap(px(8))
      .p(px(12))
      .border_1()
      .border_color(to_hsla(look.theme.border))
      .bg(to_hsla(look.theme.panel))
      .rounded(px(style::corner_radius()))
      .child(std::move(head))
      .child(std::move(body));
}

Element empty_block(const OverviewLook& look, std::string title, std::string hint) {
  return div()
      .flex()
      .flex_col()
      .gap(px(2))
      .py(px(4))
      .child(div()
                 .text_size(px(look.size(0)))
                 .text_color(to_hsla(look.theme.panel_fg))
                 .child(korvo_ui::text(std::move(title))))
      .child(div()
                 .text_size(px(look.size(-1)))
                 .text_color(to_hsla(look.theme.muted))
                 .child(korvo_ui::text(std::move(hint))));
}

Element card_list() { return div().flex().flex_col().gap(px(2)); }

Element render_overview_card(const OverviewLook& look, CardSpec spec) {
  // The column takes the width that the icon and the trailing element leave, and needs a zero
  // minimum of its own for the lines inside it to be cut.
  Element text_column = div().flex().flex_col().flex_1().min_w_0().gap(px(2)).child(
      one_line(std::move(spec.title))
          .text_size(px(look.size(0)))
          .font_weight(500)
          .text_color(to_hsla(look.theme.panel_fg)));
  if (!spec.detail.empty()) {
    text_column.child(one_line(std::move(spec.detail))
                          .max_w(px(kDetailWidth))
                          .text_size(px(look.size(-1)))
                          .text_color(to_hsla(look.theme.panel_fg)));
  }
  if (!spec.meta.empty()) {
    text_column.child(one_line(std::move(spec.meta))
                          .text_size(px(look.size(-2)))
                          .text_color(to_hsla(look.theme.muted)));
  }
  Element row = div()
                    .id(std::move(spec.id))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(10))
                    .px(px(8))
                    .py(px(6))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .child(div()
                               .flex()
                               .flex_shrink_0()
                               .items_center()
                               .justify_center()
                               .size(px(kCardIcon))
                               .text_color(to_hsla(look.theme.muted))
                               .child(std::move(spec.icon)))
                    .child(std::move(text_column));
  // A trailing element keeps its width, so in a narrow row the text column gives way instead.
  if (spec.trailing) row.child(std::move(*spec.trailing).flex_shrink_0());
  // The panel colour at alpha 0 is fully transparent and shows whatever lies behind the card. The
  // corner class goes with the row's own rounding above, so the two have to change together.
  return style::tinted_child(std::move(row), look.theme.panel.with_alpha(0), look.theme.panel_dim,
                             kCornerClass);
}

Element render_muted_label(const OverviewLook& look, std::string text) {
  return div()
      .text_size(px(look.size(-2)))
      .text_color(to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

}  // namespace korvo::gui::overview
