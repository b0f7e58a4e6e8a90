// korvo/gui/style/process_appearance.cpp — the published corner radius and energy flag.
#include "korvo/gui/style/process_appearance.h"

#include "korvo/gui/style/appearance.h"
#include "korvo/settings.h"

namespace korvo::gui::style {
namespace {

bool g_energy_mode = false;  // UI thread only

}  // namespace

void publish_energy_mode(const settings::Settings& settings) {
  g_energy_mode = settings.energy_mode;
  set_corner_radius(settings.corner_radius, settings.energy_mode);
}

bool ui_energy_mode() { return g_energy_mode; }

}  // namespace korvo::gui::style
