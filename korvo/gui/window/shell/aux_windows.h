// korvo/gui/window/shell/aux_windows.h — the process's auxiliary windows on the desktop, behind the
// AuxWindows port (ports.h): the add-machine window, drawn in the theme the main windows share and
// the interface font of the shared settings, whose added profiles move the machine revision that
// every main window watches; the "Updates" window (one per process), the About windows, and the
// Appearances window for the daemon of the target it is given. UI thread.
//   ports.aux_windows = desktop_aux_windows(ui, start.theme, start.settings, ports.stores);
#pragma once

#include <memory>

#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/shell/start_context.h"

namespace korvo_ui {
class App;
}  // namespace korvo_ui

namespace korvo::gui {

// `app` outlives the windows it opens.
std::shared_ptr<AuxWindows> desktop_aux_windows(korvo_ui::App& app, SharedTheme theme,
                                                SharedSettings settings,
                                                std::shared_ptr<SharedStores> stores);

}  // namespace korvo::gui
