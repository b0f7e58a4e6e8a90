// What the tasks window tests read back as JSON from the fake daemon's log. Apart from the windows
// in tasks_test_support.cpp, so that neither file compiles both the JSON reader and the window's
// headers.
#include "korvo/gui/tasks/tasks_test_support.h"

#include "korvo/gui/window/testing/daemon_log_test_support.h"
#include "korvo_client/json.h"

namespace korvo::gui::testing {

std::vector<korvo_client::Json> SubmitWindow::adds() const { return params_of(f, "task.add"); }

}  // namespace korvo::gui::testing
