// korvo/gui/window/menus/app_menus.h — the application's menu bar, built from one model that every
// main window shows, and the font-size step behind its View items. Energy Mode carries a check
// mark, so the model is rebuilt whenever that setting changes.
//   shell.ui().set_menus(rebuild_app_menus(settings.energy_mode));
#pragma once

#include <utility>
#include <vector>

#include "korvo_ui/menu.h"

namespace korvo::gui {

class AppShell;

inline constexpr float kDefaultFontSize = 13;
inline constexpr float kMinFontSize = 8;
inline constexpr float kMaxFontSize = 32;

// The five menus "korvo", "File", "Edit", "View", "Window" with their items in order. Linux has no
// "Hide Others"; "Hide korvo" minimises every window.
std::vector<korvo_ui::Menu> rebuild_app_menus(bool energy_mode);

// Both font sizes after a step: 0 resets both to 13; otherwise each moves by `step` and is held
// within 8..32.
std::pair<float, float> stepped_font_sizes(float ui_font_size, float terminal_font_size,
                                           float step);

// Applies the step to the shared copy, saves it and redraws every window.
void adjust_font_sizes(AppShell& shell, float step);

}  // namespace korvo::gui
