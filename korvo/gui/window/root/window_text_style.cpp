#include "korvo/gui/window/root/window_text_style.h"

#include "korvo/gui/style/appearance.h"

namespace korvo::gui {

std::string ui_font_family(const settings::Settings& settings) {
  style::Appearance appearance;
  appearance.ui_font_family = settings.ui_font;
  return style::system_font_name(appearance).family;
}

void apply_text_style(text_input::TextInput& field, const settings::Settings& settings,
                      const style::Theme& theme) {
  field.font.family = ui_font_family(settings);
  field.font_size = settings.ui_font_size;
  field.line_height = settings.ui_font_size * text_input::kLineHeightFactor;
  field.theme = theme;
}

korvo_ui::Element with_ui_font(korvo_ui::Element element, const settings::Settings& settings) {
  return std::move(element)
      .font_family(ui_font_family(settings))
      .text_size(korvo_ui::px(settings.ui_font_size));
}

}  // namespace korvo::gui
