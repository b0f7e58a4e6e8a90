// korvo/gui/appearances/appearances_window.h — opening an "Appearances" window: a new one each
// time, 640 by 600 centred on the primary screen, never smaller than 520 by 440, focused, with
// its refresh loop running. It deletes itself when it is closed. UI thread.
//   open_window(app, {config_dir, shared, ControlClient(endpoint), 1s, system_dark, families});
#pragma once

#include "korvo/gui/appearances/appearances_page.h"

namespace korvo_ui {
class App;
}  // namespace korvo_ui

namespace korvo::gui::appearances {

// Unset font_families: the text system's (QFontDatabase::families()).
void open_window(korvo_ui::App& app, AppearancesInputs inputs);

}  // namespace korvo::gui::appearances
