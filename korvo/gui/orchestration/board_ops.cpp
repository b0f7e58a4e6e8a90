/*
 * Finds a task's workspace label and forwards the board's machine pick to the page state. Both
 * work on the endpoint that the task scope names, which need not be the machine picked for the
 * board.
 */
#include "korvo/gui/orchestration/board_ops.h"

#include <algorithm>
#include <string_view>

#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::orchestration {

std::optional<std::string> task_workspace_of(const KorvoView& v,
                                             const korvo_client::tasks::Task& task) {
  const EndpointLists lists = endpoint_lists(v, tasks::task_scope_endpoint(v));
  if (task.workspace_id && lists.workspaces != nullptr) {
    auto it = std::ranges::find(*lists.workspaces, *task.workspace_id,
                                &korvo_client::ShellWorkspace::id);
    if (it != lists.workspaces->end()) return it->name;
  }
  if (!task.root) return std::nullopt;
  std::string_view folder = *task.root;
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
  // "/src/korvo//" is trimmed to "/src/korvo" and gives "korvo"; "///" is trimmed to nothing and
  // gives no label.
  const std::string_view last = folder.substr(folder.rfind('/') + 1);
  if (last.empty()) return std::nullopt;
  return std::string(last);
}

void select_board_machine(KorvoView& v, korvo_ui::Context& cx, std::string name,
                          bool for_tasks) {
  // The pick must stay left of the && so that it is recorded for either use; `for_tasks` only
  // limits the loading of agent choices.
  if (tasks::select_board_machine(v.pages.get<tasks::TasksPageState>(), std::move(name),
                                  for_tasks) &&
      for_tasks) {
    calls::load_agent_choices(v, endpoint_key(tasks::task_scope_endpoint(v)));
  }
  cx.notify();
}

}  // namespace korvo::gui::orchestration
