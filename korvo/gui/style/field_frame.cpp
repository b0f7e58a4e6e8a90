// korvo/gui/style/field_frame.cpp — the field frame, the framed form row and the search field.
#include "korvo/gui/style/field_frame.h"

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/labelled_field.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

// The border is 1 px wide whether or not the field has focus, so a focus change recolours it
// without moving the content. It counts towards the height: a 26 px line in a frame with a 10 px
// minimum gives 28 px.
korvo_ui::Element field_frame(bool focused, const Theme& theme, float height) {
  return korvo_ui::div()
      .flex()
      .min_h(px(height))
      .px(rem(0.5))
      .rounded(px(corner_radius()))
      .bg(to_hsla(theme.panel_dim))
      .border_1()
      .border_color(to_hsla(focused ? theme.border_strong : theme.border))
      .cursor_pointer();
}

korvo_ui::Element framed_field(std::string id, std::string_view caption, bool focused,
                               const Theme& theme, korvo_ui::Element input, float height,
                               float caption_size) {
  // Centring is added here because the bare frame leaves vertical alignment to its caller.
  korvo_ui::Element frame =
      field_frame(focused, theme, height).items_center().child(std::move(input));
  return labelled_field(std::move(id), caption, theme, std::move(frame), caption_size);
}

korvo_ui::Element framed_field(std::string id, std::string_view caption, bool focused,
                               const Theme& theme, InputView& input, float height,
                               float caption_size) {
  return framed_field(std::move(id), caption, focused, theme, input.element(), height,
                      caption_size);
}

korvo_ui::Element search_field(std::string id, bool focused, const Theme& theme,
                               korvo_ui::Element input, float height, float icon_size) {
  // The id goes on the frame itself, with no wrapping row, so a width the caller sets on the
  // result sizes the frame directly. The holder starts from basis 0 and grows into what the icon
  // leaves: at 80 px wide with a 14 px icon and a 16 px rem, 80 − 2 − 16 − 14 − 8 = 40 px, even
  // for a 300 px input.
  return field_frame(focused, theme, height)
      .id(std::move(id))
      .items_center()
      .gap(rem(0.5))
      .child(icon("search").size(px(icon_size)).flex_shrink_0().text_color(to_hsla(theme.muted)))
      .child(korvo_ui::div()
                 .flex_grow()
                 .flex_shrink()
                 .flex_basis(korvo_ui::relative(0))
                 .min_w_0()
                 .child(std::move(input)));
}

korvo_ui::Element search_field(std::string id, bool focused, const Theme& theme, InputView& input,
                               float height, float icon_size) {
  return search_field(std::move(id), focused, theme, input.element(), height, icon_size);
}

}  // namespace korvo::gui::style
