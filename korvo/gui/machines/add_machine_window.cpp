// korvo/gui/machines/add_machine_window.cpp — the add-machine window on the desktop.
#include "korvo/gui/machines/add_machine_window.h"

#include <utility>

#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo_ui/app.h"
#include "korvo_ui/window.h"

namespace korvo::gui::machines {

void open_window(korvo_ui::App& app, AddMachineInputs inputs) {
  korvo_ui::Window* window =
      open_aux_window(app, {"the add machine window", {560, 300}, {440, 280}, "Add Machine"});
  if (!window) return;
  auto view = korvo_ui::Entity<AddMachineView>::create(app, app, *window, std::move(inputs));
  window->set_root(view);
  AddMachineView::start(view);
  window->request_frame();
}

}  // namespace korvo::gui::machines
