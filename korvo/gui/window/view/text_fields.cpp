/*
 * Builds the window's text fields from the settings and theme. The window's own set and any single
 * field go through the same maker, so they share one font, colour and size rule.
 */
#include "korvo/gui/window/view/text_fields.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/settings.h"

namespace korvo::gui {
namespace {

// Form text below this is unreadable.
constexpr float kMinFieldFontSize = 8;

}  // namespace

float field_font_size(const settings::Settings& settings) {
  // Needed before the max: `std::max(NaN, 8)` compares NaN < 8, finds it false and returns the
  // NaN. Otherwise 13 stays 13 and 5 becomes 8.
  if (std::isnan(settings.ui_font_size)) return kMinFieldFontSize;
  return std::max(settings.ui_font_size, kMinFieldFontSize);
}

TextField make_text_field(korvo_ui::App& app, const settings::Settings& settings,
                          const style::Theme& theme, const FieldSpec& spec) {
  style::Appearance appearance;
  appearance.ui_font_family = settings.ui_font;
  const text_input::FieldFont font{style::system_font_name(appearance).family, {}, {}, 400, false};
  korvo_ui::TextStyle text_style;
  text_style.color = style::to_hsla(theme.fg);
  auto field = TextField::create(app, std::string_view{}, std::string(spec.placeholder), font,
                                 spec.multi_line, text_style, field_font_size(settings));
  field->submit_on_enter = spec.submit_on_enter;
  field->theme = theme;
  return field;
}

TextFields TextFields::create(korvo_ui::App& app, const settings::Settings& settings,
                              const style::Theme& theme) {
  auto make = [&](const FieldSpec& spec) { return make_text_field(app, settings, theme, spec); };
  // Matched by position to note, quick_open, path, dialog and palette. All five have one type, so
  // a swapped pair would still compile.
  return TextFields{
      make({"What should the agent do about this?", true, true}),
      make({"Go to file…", false, false}),
      make({"Path", false, false}),
      make({"", false, true}),
      make({"Type a command…", false, false}),
  };
}

}  // namespace korvo::gui
