// korvo/gui/style/checkbox.cpp — the labelled checkbox.
#include "korvo/gui/style/checkbox.h"

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

korvo_ui::Element checkbox(std::string id, bool checked, std::string label, const Theme& theme,
                           float font_size) {
  // The well sits 1 px inside the box, so the box's own colour shows only as the rim.
  korvo_ui::Element well = tinted_child(
      korvo_ui::div().id("well").flex().items_center().justify_center(),
      checked ? theme.accent : theme.panel_dim, checked ? theme.accent : theme.panel_dim, 1);
  // The fill helper makes its container relative; the well is placed by its insets instead.
  well.absolute().inset(px(1));
  if (checked) {
    // Keyed by the checkbox and the mark's index, so that it plays when the mark appears and not
    // on the renders that follow while it stays; unchecked frames drop the mark and its state.
    well.child(
        icon("check")
            .size(px(10))
            .text_color(to_hsla(theme.window_bg))
            .with_animation(id + "-1", with_ease_out(korvo_ui::Animation{kCheckFadeDuration}),
                            [](korvo_ui::Element e, float p) { return std::move(e).opacity(p); }));
  }
  const Rgba box_color = checked ? theme.accent : theme.border;
  korvo_ui::Element box =
      tinted_child(korvo_ui::div().id("box").size(px(14)).flex_shrink_0(), box_color, box_color, 1)
          .child(std::move(well));
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .gap(rem(0.5))
      .flex_shrink_0()
      .cursor_pointer()
      .text_size(px(font_size))
      .text_color(to_hsla(theme.fg))
      .child(std::move(box))
      .child(korvo_ui::text(std::move(label)));
}

korvo_ui::Element checkbox_row_ports(std::string id, bool checked, std::string title,
                                     std::string detail, const Theme& theme, float font_size) {
  // The detail starts where the title does: past the 14 px box and the checkbox's 0.5 rem gap.
  constexpr float kTitleInset = 14 + 8;
  std::string detail_id = id + "-detail";
  korvo_ui::Element box = checkbox(id + "-title", checked, std::move(title), theme, font_size);
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .gap(px(2))
      .min_w_0()
      .cursor_pointer()
      .child(std::move(box))
      .child(korvo_ui::text(std::move(detail))
                 .id(std::move(detail_id))
                 .pl(px(kTitleInset))
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_size(px(font_size))
                 .text_color(to_hsla(theme.muted)));
}

}  // namespace korvo::gui::style
