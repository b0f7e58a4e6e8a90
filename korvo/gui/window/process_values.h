// korvo/gui/window/process_values.h — the few values the whole process shares beside the
// settings: energy mode as last published, whether a quit may leave a menu-bar helper behind, and
// whether the application is active. Energy mode and the corner radius are published together by
// one rule, so that start-up, the tick and both toggles cannot disagree.
//   publish_energy_mode(settings);  // after every change of energy_mode or corner_radius
#pragma once

#include "korvo/settings.h"

namespace korvo::gui {

// Sets the interface corner radius (0 in energy mode, else corner_radius clamped to 0..16, 8 when
// not finite) and the energy-mode flag from the settings. UI thread.
void publish_energy_mode(const settings::Settings& settings);
// The energy mode last published. UI thread.
bool ui_energy_mode();

// Set before a quit that must not start a menu-bar helper (the menu-bar-only process giving up,
// the updater restarting). Any thread.
void set_no_menubar_helper();
bool no_menubar_helper();

// Records whether the application is active; on a change the agent feeds run at full speed
// (active) or three times slower, and becoming active wakes them at once. Any thread.
void set_app_active(bool active);
// Reads with acquire ordering, as the pump's interval choices do.
bool app_active();
// Clears the flag and reports whether it was set.
bool take_app_active();

}  // namespace korvo::gui
