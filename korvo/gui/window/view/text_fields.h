// korvo/gui/window/view/text_fields.h — the main window's own text fields, one per role, all created
// by the constructor in one order with their placeholders, line mode and Enter rule. The fields of
// the chat page and the task composer belong to those page states.
//   auto fields = TextFields::create(app, settings, theme);
//   fields.relay_secret->masked;  // true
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

struct TextFields {
  TextField home_prompt;
  TextField mission_answer;
  TextField overview_reply;
  TextField change_note;
  TextField changes_filter;
  TextField note;
  TextField editor;
  TextField replace;
  TextField find;
  TextField quick_open;
  TextField path;
  TextField dialog;
  TextField feed_url;
  TextField relay_urls;
  TextField relay_secret;  // masked: it is a password
  TextField palette;
  TextField search;
  TextField address;
  TextField browser_note;

  // In the interface font of the settings (max(ui_font_size, 8) px, 8 for a NaN size), coloured
  // from the theme.
  static TextFields create(korvo_ui::App& app, const settings::Settings& settings,
                           const style::Theme& theme);
};

// The size every field of the window is set in.
float field_font_size(const settings::Settings& settings);

}  // namespace korvo::gui
