// korvo/gui/style/process_appearance.h — the rule that publishes the appearance settings every
// widget reads while it draws: the interface corner radius and energy mode. Start-up, the main
// windows' tick, the energy-mode toggles and the appearances window all publish through it, so
// that none of them can disagree about what a setting means.
//   style::publish_energy_mode(settings);  // after every change of energy_mode or corner_radius
#pragma once

namespace korvo::settings {
struct Settings;
}  // namespace korvo::settings

namespace korvo::gui::style {

// Sets the interface corner radius (corner_radius_for: 0 in energy mode, else corner_radius
// clamped to 0..16, 8 when not finite) and the energy-mode flag from the settings. UI thread.
void publish_energy_mode(const settings::Settings& settings);
// The energy mode last published. UI thread.
bool ui_energy_mode();

}  // namespace korvo::gui::style
