// korvo/gui/window/pump/energy_mode.h — energy mode on and off: square corners, no animations,
// slower ticks. From a window it changes that window's settings (which then reach the others
// through the shared copy); from the application it changes the shared copy, rebuilds the menus and
// redraws every window.
//   toggle_energy_mode_shared(shell);
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {

class AppShell;
class KorvoView;

// Flips the window's `energy_mode`, saves (pushing it to the shared copy), publishes the corner
// radius and energy flag, and redraws the window.
void toggle_energy_mode(KorvoView& view, korvo_ui::Context& cx);

// Flips `energy_mode` in the shared copy, saves it, publishes it, installs the menus for the new
// state and asks every window to redraw.
void toggle_energy_mode_shared(AppShell& shell);

}  // namespace korvo::gui
