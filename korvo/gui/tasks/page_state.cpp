#include "korvo/gui/tasks/page_state.h"

namespace korvo::gui::tasks {

void reset(TasksPageState& page) {
  page.compose_open = false;
  page.selected.reset();
  page.pending_delete.reset();
  page.focused_group.reset();
  page.side = std::monostate{};
  page.pane_spring = style::PulseState{};
}

}  // namespace korvo::gui::tasks
