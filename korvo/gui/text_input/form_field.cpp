// korvo/gui/text_input/form_field.cpp — the form-field and label renderers.
#include "korvo/gui/text_input/form_field.h"

#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo_ui/window.h"

namespace korvo::gui::text_input {

korvo_ui::Element render_field(const korvo_ui::Entity<TextInput>& field, korvo_ui::Window& window,
                               std::string id, bool show_focus, const style::Theme& theme,
                               const korvo_ui::TextStyle& text_style, const style::Font& ui_font,
                               float base_size) {
  // These writes go to the shared TextInput itself, so a value set elsewhere in the same members
  // lasts only until the next draw.
  TextInput& f = *field;
  f.style = text_style;
  f.theme = theme;
  // Family, weight and slant come from ui_font, while the size drawn is derived from base_size
  // alone.
  f.font.family = ui_font.family;
  f.font.weight = ui_font.weight;
  f.font.italic = ui_font.italic;
  // The smallest size of the view's text scale: two under the base, never under 8.
  f.font_size = style::text_scale_for(base_size).fifth;
  // Must follow the size assignment: computed earlier, it would scale with the size of the
  // previous draw.
  f.line_height = f.font_size * kLineHeightFactor;
  const bool focused = show_focus && f.focus.is_focused(window);
  FieldView view(field, window);
  return style::framed_field(std::move(id), "", focused, theme, view, kFormFieldHeight,
                             f.font_size);
}

korvo_ui::Element render_label(std::string_view text, const style::Theme& theme, float size) {
  // The text is copied into an owned string, so the element does not depend on the caller's
  // buffer.
  return korvo_ui::text(std::string(text))
      .text_color(style::to_hsla(theme.fg))
      .text_size(korvo_ui::px(size));
}

}  // namespace korvo::gui::text_input
