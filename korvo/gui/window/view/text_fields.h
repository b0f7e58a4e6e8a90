// korvo/gui/window/view/text_fields.h — the text fields of a main window: how each is made (its
// placeholder, line mode and Enter rule, in the interface font of the settings), and the window's
// own fields, one per role, that the core's overlays and dialog use. A page's fields are in the
// page's window record, made with the page's records (window_parts.h).
//   auto fields = TextFields::create(app, settings, theme);
//   TextField prompt = make_text_field(app, settings, theme, {"Describe the work…", true, true});
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::settings {
struct Settings;
}  // namespace korvo::settings

namespace korvo::gui::style {
struct Theme;
}  // namespace korvo::gui::style

// A file that reads or edits a field includes korvo/gui/text_input/text_input.h itself: the
// window's state only holds the handles.
namespace korvo::gui::text_input {
class TextInput;
}  // namespace korvo::gui::text_input

namespace korvo::gui {

using TextField = korvo_ui::Entity<text_input::TextInput>;

struct FieldSpec {
  const char* placeholder;
  bool multi_line;
  bool submit_on_enter;
};

// An empty field in the interface font of the settings (max(ui_font_size, 8) px, 8 for a NaN
// size), coloured from the theme.
TextField make_text_field(korvo_ui::App& app, const settings::Settings& settings,
                          const style::Theme& theme, const FieldSpec& spec);

struct TextFields {
  TextField note;
  TextField quick_open;
  TextField path;
  TextField dialog;
  TextField palette;

  static TextFields create(korvo_ui::App& app, const settings::Settings& settings,
                           const style::Theme& theme);
};

// The size every field of the window is set in.
float field_font_size(const settings::Settings& settings);

}  // namespace korvo::gui
