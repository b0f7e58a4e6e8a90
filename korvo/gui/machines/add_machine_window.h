// korvo/gui/machines/add_machine_window.h — opening the "Add Machine" window: a new one each time,
// 560 by 300 centred on the primary screen, never smaller than 440 by 280, holding the form
// (add_machine_view.h) with its poll running. It deletes itself when it is closed. UI thread.
//   open_window(app, {home, session, theme, settings, [stores] { stores->bump_machine_revision(); }});
#pragma once

#include "korvo/gui/machines/add_machine_view.h"

namespace korvo_ui {
class App;
}  // namespace korvo_ui

namespace korvo::gui::machines {

void open_window(korvo_ui::App& app, AddMachineInputs inputs);

}  // namespace korvo::gui::machines
