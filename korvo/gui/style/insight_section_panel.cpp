/*
 * Builds a full-width column styled from the theme and the current corner radius, with the caption
 * as its first child and the caller's elements after it in their given order.
 */
#include "korvo/gui/style/insight_section_panel.h"

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/layout_widgets.h"

namespace korvo::gui::style {

korvo_ui::Element insight_section(const Theme& theme, float ui_size, std::string title,
                                  std::vector<korvo_ui::Element> children) {
  auto section = korvo_ui::div()
                     .flex()
                     .flex_col()
                     .gap(korvo_ui::rem(0.5f))
                     .w_full()
                     .p(korvo_ui::rem(0.75f))
                     .rounded(korvo_ui::px(corner_radius()))
                     .border(1)
                     .border_color(to_hsla(theme.border))
                     .bg(to_hsla(theme.panel_dim))
                     .child(muted_label(theme, std::move(title), sized(ui_size, -2)));
  // The vector was taken by value, so its elements can be moved out; an empty one leaves the
  // caption alone.
  for (auto& child : children) section.child(std::move(child));
  return section;
}

}  // namespace korvo::gui::style
