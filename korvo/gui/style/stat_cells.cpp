/*
 * Builds element trees for statistics cells from texts, colours and fractions that the caller has
 * already worked out, and keeps no state between calls. tile_strip and metric_cell share the grid
 * lines: the strip draws the bottom and left edges, each cell its right edge, so neighbours do not
 * double a line. rank_row leaves its bar to meter_track, and heat_cell takes its tint from
 * heat_color.
 */
#include "korvo/gui/style/stat_cells.h"

#include <algorithm>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/cards.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;
using korvo_ui::rem;

}  // namespace

korvo_ui::Element tile_strip(const Theme& theme) {
  return korvo_ui::div().flex().flex_row().border_b(1).border_l(1).border_color(
      to_hsla(theme.border));
}

// flex_1 with a zero minimum width gives the cells of a row equal shares whatever their texts, and
// lets a long detail be cut off instead of pushing its neighbours aside.
korvo_ui::Element metric_cell(const Theme& theme, const TextScale& scale, std::string label,
                              std::string value, Rgba value_color, std::string detail) {
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.25f))
      .flex_1()
      .min_w_0()
      .py(rem(0.5f))
      .px(rem(0.75f))
      .border_r(1)
      .border_color(to_hsla(theme.border))
      .child(korvo_ui::div()
                 .text_size(px(scale.fifth))
                 .font_bold()
                 .text_color(to_hsla(theme.muted))
                 .child(korvo_ui::text(std::move(label))))
      .child(korvo_ui::div()
                 .text_size(px(scale.first))
                 .font_bold()
                 .text_color(to_hsla(value_color))
                 .child(korvo_ui::text(std::move(value))))
      .child(korvo_ui::div()
                 .truncate()
                 .overflow_hidden()
                 .text_size(px(scale.fourth))
                 .text_color(to_hsla(theme.muted))
                 .child(korvo_ui::text(std::move(detail))));
}

// The name may shrink and is truncated, while the amount refuses to shrink, so a long name does
// not squeeze the number.
korvo_ui::Element rank_row(std::string id, const Theme& theme, const TextScale& scale,
                           std::string name, std::string amount, float fraction) {
  // Copied before `id` is moved into the row below; a copy taken later would read a moved-from
  // string.
  std::string bar_id = id;  // the bar sits inside the row, so the same id names it
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .gap(rem(0.25f))
      .w_full()
      .child(korvo_ui::div()
                 .flex()
                 .flex_row()
                 .items_end()
                 .justify_between()
                 .gap(rem(0.75f))
                 .child(korvo_ui::div()
                            .truncate()
                            .min_w_0()
                            .text_size(px(scale.third))
                            .text_color(to_hsla(theme.panel_fg))
                            .child(korvo_ui::text(std::move(name))))
                 .child(korvo_ui::div()
                            .flex_shrink_0()
                            .text_size(px(scale.fifth))
                            .text_color(to_hsla(theme.muted))
                            .child(korvo_ui::text(std::move(amount)))))
      .child(
          meter_track(std::move(bar_id), true, theme.accent, theme, fraction, scale.fifth * 0.5f));
}

// The alpha steps 0.3, 0.52, 0.76 and 1 lie 0.22 to 0.24 apart, so neighbouring levels differ
// about evenly. The level is unsigned, so a -1 converted to it lands in the default case.
Rgba heat_color(const Theme& theme, std::uint32_t level) {
  switch (level) {
    case 0:
      return theme.muted.with_alpha_scaled(0.16f);
    case 1:
      return theme.accent.with_alpha_scaled(0.3f);
    case 2:
      return theme.accent.with_alpha_scaled(0.52f);
    case 3:
      return theme.accent.with_alpha_scaled(0.76f);
    default:
      return theme.accent;
  }
}

korvo_ui::Element heat_cell(std::string id, std::uint32_t level, const Theme& theme, float size) {
  // With a corner radius of 12 the cap is 8: a 16 px cell gets 4, a 40 px cell 8 instead of 10.
  const float radius = std::min(size * 0.25f, corner_radius() * 2 / 3);
  return korvo_ui::div()
      .id(std::move(id))
      .w(px(size))
      .h(px(size))
      .flex_shrink_0()
      .rounded(px(radius))
      .bg(to_hsla(heat_color(theme, level)));
}

}  // namespace korvo::gui::style
