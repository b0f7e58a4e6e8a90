// The tasks page's operations on workers and the pump's step that applies their results.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_pickers.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::tasks {
namespace {

using korvo_client::ShellWorkspace;
using korvo_client::tasks::Task;

// Notifies by itself, so callers that return right after it still get their redraw.
void toast_info(KorvoView& v, korvo_ui::Context& cx, std::string text) {
  v.toasts.push(ToastLevel::Info, std::nullopt, std::move(text), cx.app().now());
  cx.notify();
}

// Where a start runs when the board has no pick: the task's own workspace, else the window's
// active one.
std::optional<std::string> fallback_workspace(const KorvoView& v, const std::string& id) {
  const std::vector<Task> shown = scoped_tasks(v);
  auto it = std::ranges::find(shown, id, &Task::id);
  // A task that is not in the scoped list, or has no workspace, falls through to the active one.
  if (it != shown.end() && it->workspace_id) return it->workspace_id;
  if (const ShellWorkspace* active = active_workspace(v)) return active->id;
  return std::nullopt;
}

// The compose form's workspace on `machine`: the chosen one when the machine has it, else the
// active one, else the first.
std::optional<std::string> queue_workspace(const KorvoView& v,
                                           const std::optional<std::string>& machine,
                                           const std::optional<std::string>& chosen) {
  const EndpointLists lists = endpoint_lists(v, machine);
  if (lists.workspaces == nullptr || lists.workspaces->empty()) return std::nullopt;
  const auto& spaces = *lists.workspaces;
  if (chosen) {
    // A choice that this machine lacks is dropped without a message: with w1 and an active w2
    // here, a chosen w9 gives w2.
    if (std::ranges::any_of(spaces, [&](const ShellWorkspace& w) { return w.id == *chosen; })) {
      return chosen;
    }
  }
  auto active = std::ranges::find_if(spaces, [](const ShellWorkspace& w) { return w.active; });
  return active != spaces.end() ? active->id : spaces.front().id;
}

void apply_task_rows(KorvoView& v, jobs::TaskRows rows) {
  tasks::EndpointTasks& entry = v.pages.get<tasks::TasksPageState>().endpoint_tasks[rows.endpoint];
  // Cleared before the error check, so a failed fetch does not leave the entry marked as running.
  entry.in_flight = false;
  if (!rows.rows) {
    // The old list stays; the status strip says why it is not fresh.
    v.pages.get<tasks::TasksPageState>().status_line = fmt::format("Tasks: {}", rows.rows.error());
    return;
  }
  entry.tasks = std::move(rows.rows->tasks);
  entry.loaded = true;
  // Removes only the failure text written above; a line such as "Adding task…" belongs to an
  // operation still under way and stays.
  if (v.pages.get<tasks::TasksPageState>().status_line.starts_with("Tasks: "))
    v.pages.get<tasks::TasksPageState>().status_line.clear();
}

}  // namespace

// Resolves machine, workspace and agent on the calling thread, then hands the operation to a
// worker; apply_task_results picks up the outcome.
void run_task_op(KorvoView& v, korvo_ui::Context& cx, const std::string& id, jobs::TaskOp op) {
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  page.pending_delete.reset();
  const std::optional<std::string> machine = task_scope_endpoint(v);
  std::optional<std::string> workspace;
  std::optional<std::string> agent;
  if (auto pick = page.board_store.pick(endpoint_key(machine), id)) {
    workspace = std::move(pick->workspace);
    agent = std::move(pick->agent);
  }
  if (!workspace) workspace = fallback_workspace(v, id);
  // Only a start insists on a workspace; the other operations go out with an empty string in its
  // place when none is found.
  if (op == jobs::TaskOp::Start && !workspace) {
    toast_info(v, cx, "Open a workspace to start a task");
    return;
  }
  page.status_line = fmt::format("{} {}…", jobs::task_op_word(op), id);
  // The job owns copies of what it needs, since it may outlive this call and must not touch the
  // view from the worker. It is mutable so that it can move them on.
  auto job = [target = control_target(v, machine), op, id, workspace = workspace.value_or(""),
              agent = std::move(agent)]() mutable {
    return jobs::run_task_op(std::move(target), op, id, std::move(workspace), std::move(agent));
  };
  // When no worker starts, no outcome will arrive to clear the line, so it is cleared here.
  if (!started_or_toast(v, cx, jobs::start_job(v.results->tasks.tx, std::move(job)))) {
    page.status_line.clear();
  }
  cx.notify();
}

void add_task(KorvoView& v, korvo_ui::Context& cx, TaskSubmission submission) {
  // Trimmed before the test, so a title of blanks alone is refused.
  const std::string title(korvo_client::unicode::trim_white_space(submission.title));
  if (title.empty()) {
    toast_info(v, cx, "A task needs a title");
    return;
  }
  // The choice is an optional inside an optional: an unset outer one means the window's endpoint,
  // while a set outer one holding none is kept as it is.
  const std::optional<std::string> machine = submission.machine.value_or(v.endpoint);
  const std::optional<std::string> workspace =
      queue_workspace(v, machine, submission.workspace);
  if (!workspace) {
    toast_info(v, cx, "Open a workspace to queue a task");
    return;
  }
  korvo_client::control::TaskDraft draft{
      .title = title,
      .prompt = std::string(korvo_client::unicode::trim_white_space(submission.prompt)),
      .paths = std::move(submission.paths),
      .deps = std::move(submission.deps),
      .gate = std::string(korvo_client::unicode::trim_white_space(submission.gate)),
  };
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  // Closed only after both checks, so a refused submission leaves the form open.
  page.compose_open = false;
  page.status_line = "Adding task…";
  auto job = [target = control_target(v, machine), draft = std::move(draft),
              workspace = *workspace]() mutable {
    return jobs::add_task(std::move(target), std::move(draft), std::move(workspace));
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->tasks.tx, std::move(job)))) {
    page.status_line.clear();
  }
  cx.notify();
}

bool apply_task_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  // Drains the queue in one pass; the return value tells whether a message was taken.
  while (auto message = v.results->tasks.rx.try_recv()) {
    changed = true;
    if (auto* outcome = std::get_if<jobs::ActionOutcome>(&*message)) {
      v.pages.get<tasks::TasksPageState>().status_line.clear();
      v.toasts.push(outcome->error ? ToastLevel::Error : ToastLevel::Success, std::nullopt,
                    std::move(outcome->text), cx.app().now());
      // Done for errors too, and ahead of the refresh below, so that one sees the stale mark in
      // the same pass.
      mark_scope_tasks_stale(v);
    } else if (auto* rows = std::get_if<jobs::TaskRows>(&*message)) {
      apply_task_rows(v, std::move(*rows));
    } else if (auto* patterns = std::get_if<jobs::FolderPatterns>(&*message)) {
      apply_folder_patterns(v, std::move(*patterns));
    }
  }
  // Runs on passes without messages as well, so an open page keeps its list refreshed while idle.
  if (v.pages.get<tasks::TasksWindow>().open) {
    refresh_endpoint_tasks(v, cx, task_scope_endpoint(v), kScopeTaskRefresh);
  }
  return changed;
}

}  // namespace korvo::gui::tasks
