// korvo/gui/style/segmented.cpp — the segment tray and its segments.
#include "korvo/gui/style/segmented.h"

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

namespace {
constexpr std::uint8_t kSegmentCorners = 1;  // 2G/3
}  // namespace

korvo_ui::Element segment_track(const Theme& theme) {
  return korvo_ui::div()
      .flex()
      .flex_shrink_0()
      .p(px(2))
      .gap(rem(0.25))
      .rounded(px(corner_radius()))
      .bg(to_hsla(theme.panel_dim))
      .border_1()
      .border_color(to_hsla(theme.border));
}

korvo_ui::Element segment(std::string id, std::string label, bool selected, bool enabled,
                          const Theme& theme, float font_size) {
  korvo_ui::Element e = korvo_ui::div()
                            .id(std::move(id))
                            .relative()
                            .flex()
                            .items_center()
                            .justify_center()
                            .h(px(18))
                            .px(rem(0.5))
                            .rounded(px(corner_class_radius(kSegmentCorners, corner_radius())))
                            .text_size(px(font_size));
  if (selected) {
    e.font_weight(700).text_color(to_hsla(theme.window_bg));
    e = tinted_child(std::move(e), theme.accent, theme.accent, kSegmentCorners);
  } else if (enabled) {
    e.font_weight(400).text_color(to_hsla(theme.fg)).cursor_pointer();
    e = tinted_child(std::move(e), kTransparent, theme.panel, kSegmentCorners);
  } else {
    e.font_weight(400).text_color(to_hsla(theme.muted.with_alpha_scaled(0.55f)));
    e = tinted_child(std::move(e), kTransparent, kTransparent, kSegmentCorners);
  }
  return std::move(e).child(korvo_ui::text(std::move(label)));
}

}  // namespace korvo::gui::style
