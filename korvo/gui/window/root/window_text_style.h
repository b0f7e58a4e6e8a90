// korvo/gui/window/root/window_text_style.h — the window's interface text as the root and its text
// fields take it: the family and size of the settings' interface font, and the line spacing and
// colours a field draws with. A field gets the style again in every render that shows it, so a
// font step or a theme change reaches it without a second path.
//   apply_text_style(*view.fields.dialog, view.settings, view.theme);
//   root = with_ui_font(std::move(root), view.settings);
#pragma once

#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/settings.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

// The interface family: the settings' UI font, or the system's interface font without one.
std::string ui_font_family(const settings::Settings& settings);

// The field takes the interface family, `ui_font_size` as it is (the font steps keep it in
// 8..32), lines of 1.45 times that, and a copy of `theme`. Draws at its next paint; asks for no
// redraw of its own.
void apply_text_style(text_input::TextInput& field, const settings::Settings& settings,
                      const style::Theme& theme);

// `element` with the interface family and size for everything inside it.
korvo_ui::Element with_ui_font(korvo_ui::Element element, const settings::Settings& settings);

}  // namespace korvo::gui
