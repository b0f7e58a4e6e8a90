/*
 * Flips energy mode either in one window's settings or in the application's shared copy; both
 * paths save, then publish, and ask for redraws last, so that drawing sees the new values.
 */
#include "korvo/gui/window/pump/energy_mode.h"

#include "korvo/gui/style/process_appearance.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

void toggle_energy_mode(KorvoView& view, korvo_ui::Context& cx) {
  view.settings.energy_mode = !view.settings.energy_mode;
  view.save_settings();
  style::publish_energy_mode(view.settings);
  cx.notify();
}

void toggle_energy_mode_shared(AppShell& shell) {
  // Carries the new state out of the block below, whose end releases the mutable borrow before the
  // menus and windows are updated, leaving code reached from there free to borrow the settings.
  bool energy = false;
  {
    auto shared = shell.start().settings.borrow_mut();
    shared->energy_mode = !shared->energy_mode;
    energy = shared->energy_mode;
    settings::Settings::save(*shared, shell.start().config_dir);
    style::publish_energy_mode(*shared);
  }
  shell.install_menus(energy);
  shell.refresh_every_window();
}

}  // namespace korvo::gui
