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

using text_input::TextInput;

// Form text below this is unreadable.
constexpr float kMinFieldFontSize = 8;

struct FieldSpec {
  const char* placeholder;
  bool multi_line;
  bool submit_on_enter;
};

}  // namespace

float field_font_size(const settings::Settings& settings) {
  if (std::isnan(settings.ui_font_size)) return kMinFieldFontSize;
  return std::max(settings.ui_font_size, kMinFieldFontSize);
}

TextFields TextFields::create(korvo_ui::App& app, const settings::Settings& settings,
                              const style::Theme& theme) {
  style::Appearance appearance;
  appearance.ui_font_family = settings.ui_font;
  const text_input::FieldFont font{style::system_font_name(appearance).family, {}, {}, 400, false};
  const float size = field_font_size(settings);
  korvo_ui::TextStyle text_style;
  text_style.color = style::to_hsla(theme.fg);
  auto make = [&](const FieldSpec& spec) {
    auto field = TextField::create(app, std::string_view{}, std::string(spec.placeholder), font,
                                   spec.multi_line, text_style, size);
    field->submit_on_enter = spec.submit_on_enter;
    field->theme = theme;
    return field;
  };
  // In the order the window creates them; the examples in the relay placeholder are addresses a
  // person would run a relay at, not relays that exist.
  TextFields f{
      make({"Describe the work…", true, true}),
      make({"Type a reply and press Enter", false, false}),
      make({"Type a reply and press Enter", false, false}),
      make({"Leave a note for this change…", true, false}),
      make({"Filter files…", false, false}),
      make({"What should the agent do about this?", true, true}),
      make({"", true, false}),
      make({"Replace", false, false}),
      make({"Find", false, false}),
      make({"Go to file…", false, false}),
      make({"Path", false, false}),
      make({"", false, true}),
      make({"Feed URL", false, false}),
      make({"https://relay.example.com, https://relay2.example.com", false, false}),
      make({"Project API secret", false, false}),
      make({"Type a command…", false, false}),
      make({"Search sessions by title, folder or branch", false, false}),
      make({"Search or enter address", false, true}),
      make({"What should change here?", false, true}),
  };
  f.relay_secret->masked = true;
  return f;
}

}  // namespace korvo::gui
