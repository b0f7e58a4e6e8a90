// korvo/gui/style/notice.cpp — the centred notice.
#include "korvo/gui/style/notice.h"

#include <utility>

#include "korvo/gui/style/derived_size.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

korvo_ui::Element centered_notice(std::string text, const Theme& theme,
                                  const Appearance& appearance) {
  // Grow, shrink and basis act only inside a flex parent. The zero basis makes the box's share of
  // the free space independent of how long the text is.
  return korvo_ui::div()
      .flex()
      .flex_grow()
      .flex_shrink()
      .flex_basis(px(0))
      .items_center()
      .justify_center()
      .px(rem(1.5))
      .child(korvo_ui::text(std::move(text))
                 .text_center()
                 .text_color(to_hsla(theme.muted))
                 .text_size(px(sized(appearance.ui_font_size, 0))));
}

korvo_ui::Element centered_notice_static(std::string_view text, const Theme& theme,
                                         const Appearance& appearance) {
  // Copies the characters into an owned string, which centered_notice then moves into the text
  // element.
  return centered_notice(std::string(text), theme, appearance);
}

}  // namespace korvo::gui::style
