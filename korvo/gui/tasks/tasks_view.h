// korvo/gui/tasks/tasks_view.h — the tasks page inside a main window: its element tree with the
// clicks wired to the window, its keys, opening and closing it (in list or board mode), the task
// operations and adding a task on workers, and the pump's step that applies their results and
// keeps another machine's task list fresh. The page's state is the view's TasksPageState record.
//   tasks_key(view, event, cx);  // the page's key handler
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::tasks {

// The page's content for the page router, for the Tasks and the Orchestration page alike.
korvo_ui::Element tasks_page_content(KorvoView& view, korvo_ui::Window& window);

// The page's keys (the key dispatcher's handler while the page has the keys).
void tasks_key(KorvoView& view, const korvo_ui::KeyDownEvent& event, korvo_ui::Context& cx);

// Opens the page in the main area, closing whatever else was open; `board` shows the board.
void open_tasks_page(KorvoView& view, korvo_ui::Context& cx, bool board);
// Closes the page (its flags and the page's reset).
void close_tasks_page(KorvoView& view);
// Opens the side pane's compose form afresh (see start_task_compose).
void open_task_compose(KorvoView& view, korvo_ui::Context& cx);

// A row click: selects the task, or clears the selection when it is the selected one; either way
// the compose form closes and a pending delete is dropped.
void click_task_row(KorvoView& view, korvo_ui::Context& cx, const std::string& id);
// Delete in the detail: the first click arms it for `id`, the second deletes and closes the pane.
void click_task_delete(KorvoView& view, korvo_ui::Context& cx, const std::string& id);

// Starts `op` on task `id` of the page machine on a worker: the status line reads "{op} {id}…"
// until the result arrives as a toast. Start needs a workspace (the board's pick, the task's own,
// else the window's active one) and toasts "Open a workspace to start a task" without one.
void run_task_op(KorvoView& view, korvo_ui::Context& cx, const std::string& id, jobs::TaskOp op);

// What the compose form hands over when it is submitted.
struct TaskSubmission {
  std::string title;
  std::string prompt;
  std::vector<std::string> paths;
  std::vector<std::string> deps;
  std::string gate;
  // The form's machine: unset follows the window's endpoint; inside, none is this computer.
  std::optional<std::optional<std::string>> machine;
  std::optional<std::string> workspace;  // the form's choice
};
// Queues a task: "A task needs a title" for a blank title, "Open a workspace to queue a task"
// when the machine has none; otherwise the form closes, the status line reads "Adding task…" and
// a worker sends task.add.
void add_task(KorvoView& view, korvo_ui::Context& cx, TaskSubmission submission);

// Pump ("task results"): operation outcomes become toasts and empty the status line; task rows
// of another machine go into the page's cache; while the page shows, the scope machine's list is
// fetched again every 4 s.
bool apply_task_results(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::tasks
