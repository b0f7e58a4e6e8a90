/*
 * Updates to the tasks page's state that touch several fields together; the caller owns the state
 * and passes in the time.
 */
#include "korvo/gui/tasks/page_state.h"

namespace korvo::gui::tasks {

void reset(TasksPageState& page) {
  page.compose_open = false;
  page.selected.reset();
  page.pending_delete.reset();
  page.focused_group.reset();
  // Content and spring are cleared together, so the pane is gone at once instead of sliding out.
  page.side = std::monostate{};
  page.pane_spring = style::PulseState{};
}

std::optional<std::chrono::steady_clock::time_point> toggle_board_selection(
    TasksPageState& page, const std::string& key, std::chrono::steady_clock::time_point now) {
  // erase returns 0 when the key was absent, and then it is inserted.
  if (!page.board_selection.erase(key)) page.board_selection.insert(key);
  std::optional<std::chrono::steady_clock::time_point> previous;
  // Read before the new stamp overwrites it.
  if (auto it = page.board_toggled_at.find(key); it != page.board_toggled_at.end()) {
    previous = it->second;
  }
  page.board_toggled_at.insert_or_assign(key, now);
  return previous;
}

bool select_board_machine(TasksPageState& page, std::string name, bool for_tasks) {
  if (page.board_machine == name && page.board_machine_for_tasks == for_tasks) {
    page.board_machine.reset();
    return false;
  }
  page.board_machine = std::move(name);
  page.board_machine_for_tasks = for_tasks;
  return true;
}

}  // namespace korvo::gui::tasks
