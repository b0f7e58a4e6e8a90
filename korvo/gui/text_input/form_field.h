// korvo/gui/text_input/form_field.h — the two renderers through which form views (the chat
// panel, the machine form) draw in their theme: a TextInput as a framed form field, and a plain
// line of text.
//   auto row = render_field(field, window, "korvo-machine-field-host", true, theme, style,
//                           ui_font, base_size);
//   auto line = render_label("Paired devices", theme, 12);
// UI thread only.
#pragma once

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/style.h"

#include <string>
#include <string_view>

namespace korvo_ui {
class Window;
}

namespace korvo::gui::text_input {

// Form fields are drawn two sizes under the view's base text size, and never under this.
inline constexpr float kMinFieldFontSize = 8.0f;
// The height of a framed form field.
inline constexpr float kFormFieldHeight = 28.0f;

// A TextInput as a form field of a view: first the field takes the view's text style and theme,
// the interface font and the size max(base_size − 2, 8) with its line height; then it is drawn in
// the kit's framed field with `id`, 28 px tall. With `show_focus` it looks focused while the
// window's focus is on the field.
korvo_ui::Element render_field(const korvo_ui::Entity<TextInput>& field, korvo_ui::Window& window,
                               std::string id, bool show_focus, const style::Theme& theme,
                               const korvo_ui::TextStyle& text_style, const style::Font& ui_font,
                               float base_size);

// A plain line of text in the theme's foreground at `size` px.
korvo_ui::Element render_label(std::string_view text, const style::Theme& theme, float size);

}  // namespace korvo::gui::text_input
