// korvo/gui/tasks/tasks_window_state.h — whether the tasks page is open and whether it shows its
// board.
#pragma once

namespace korvo::gui::tasks {

struct TasksWindow {
  bool open = false;
  bool board = false;
};

}  // namespace korvo::gui::tasks
