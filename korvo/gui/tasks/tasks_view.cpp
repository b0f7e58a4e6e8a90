/*
 * Builds the tasks page from the window's state and turns its clicks and keys into changes of that
 * state. For a frame, tasks_page_content gathers the scoped tasks, the pickers, the form and the
 * board and hands them to render_page with the listeners. Listeners and keys change the records in
 * the view's pages and ask for a redraw, and the next frame reads those records again. The page
 * and the list keys take their tasks from the same scope, so the keys walk rows of the list on
 * screen.
 */
#include "korvo/gui/tasks/tasks_view.h"

#include <chrono>
#include <memory>
#include <utility>

#include "korvo/gui/orchestration/board_view.h"
#include "korvo/gui/tasks/compose_view.h"
#include "korvo/gui/tasks/page_keys.h"
#include "korvo/gui/tasks/page_render.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_compose_view.h"
#include "korvo/gui/tasks/task_pickers.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_ui/window.h"

namespace korvo::gui::tasks {
namespace {

using korvo_client::tasks::Task;
using tasks::TasksPageState;

// The header's machine and workspace pickers bound their captions to this.
constexpr float kHeaderPickerWidth = 150;

// The listeners hold the view weakly, so an element that outlives the window neither keeps it
// alive nor acts on it.
tasks::PageListeners tasks_listeners(const korvo_ui::WeakEntity<KorvoView>& self) {
  return {
      .set_filter =
          [self](tasks::TaskFilter filter) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              v.pages.get<tasks::TasksPageState>().filter = filter;
              cx.notify();
            });
          },
      .toggle_group =
          [self](tasks::TaskStatus status) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              TasksPageState& page = v.pages.get<tasks::TasksPageState>();
              // erase returns how many entries it removed: 1 means the group was folded and is now
              // open, 0 means it was open and has to be inserted.
              if (!page.collapsed.erase(status)) page.collapsed.insert(status);
              page.focused_group = status;
              cx.notify();
            });
          },
      .row_click =
          [self](const std::string& id) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { click_task_row(v, cx, id); });
          },
      .new_task =
          [self] {
            self.update_if_alive(
                [](KorvoView& v, korvo_ui::Context& cx) { open_task_compose(v, cx); });
          },
      .run_op =
          [self](const std::string& id, jobs::TaskOp op) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_task_op(v, cx, id, op); });
          },
      .delete_click =
          [self](const std::string& id) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { click_task_delete(v, cx, id); });
          },
      .close_detail =
          [self] {
            self.update_if_alive([](KorvoView& v, korvo_ui::Context& cx) {
              // An armed delete goes with the pane, so deleting the task after reopening it takes
              // two clicks again.
              v.pages.get<tasks::TasksPageState>().pending_delete.reset();
              v.pages.get<tasks::TasksPageState>().selected.reset();
              cx.notify();
            });
          },
  };
}

std::uint64_t tasks_unix_now() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // A clock set before 1970 gives a negative count, which would become a huge number as unsigned;
  // it is reported as 0.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// The ids the list keys walk, in display order, without the collapsed groups' rows.
std::vector<std::string> walkable_ids(const KorvoView& v) {
  const TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  const std::vector<Task> shown = scoped_tasks(v);
  // The filter is applied first, then the folded groups drop out. With r1 running and q1 and q2
  // under Queued, folding Queued leaves just r1 to walk, even while q2 stays selected.
  return tasks::visible_task_ids(tasks::collect_task_rows(shown, page.filter), page.collapsed);
}

}  // namespace

korvo_ui::Element tasks_page_content(KorvoView& v, korvo_ui::Window& window) {
  TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  const bool board = v.pages.get<tasks::TasksWindow>().board;
  const std::optional<std::string> scope = task_scope_endpoint(v);
  // The page gets two lists: the machine's whole list, and `shown`, which the workspace filter may
  // narrow.
  const std::span<const Task> machine_tasks = scope_task_list(v);
  // Only a workspace filter needs a list of its own, kept until the frame's rows are built;
  // otherwise the page reads the window's list in place.
  std::shared_ptr<const std::vector<Task>> narrowed;
  std::span<const Task> shown = machine_tasks;
  if (task_scope_workspace(v)) {
    narrowed = std::make_shared<const std::vector<Task>>(scoped_tasks(v));
    // `shown` is now a view into this vector and does not own it. The inputs therefore carry the
    // shared pointer along as tasks_owner; without an owner the span would dangle once the vector
    // is freed.
    shown = *narrowed;
  }
  // The board's picks choose a start's workspace; the store is read once, when first shown.
  if (board) orchestration::board_upkeep(v, shown, window.has_active_drag(), window.app().now());
  // The workspaces pointer may be null; the page then gets an empty span.
  const EndpointLists lists = endpoint_lists(v, scope);
  std::optional<korvo_client::control::AgentInfo> agent;
  // The selection is looked up among the shown tasks, so a selected task that the workspace filter
  // hides brings no agent with it.
  if (const auto selected = tasks::selected_task(page, shown)) {
    agent = assigned_agent(v, selected->assignee);
  }
  const tasks::PageInputs in{
      .theme = v.theme,
      .ui_size = v.settings.ui_font_size,
      .terminal_font = v.settings.terminal_font,
      .now_unix = tasks_unix_now(),
      .now = window.app().now(),
      .energy = v.settings.energy_mode,
      .board = board,
      .loading = task_list_pending(v),
      .tasks = shown,
      .tasks_owner = narrowed,
      .machine_tasks = machine_tasks,
      .workspaces = lists.workspaces != nullptr
                        ? std::span<const korvo_client::ShellWorkspace>(*lists.workspaces)
                        : std::span<const korvo_client::ShellWorkspace>(),
      .selected_agent = std::move(agent),
  };
  // render_page reports through this flag whether something is still moving, so it can be read
  // only after that call.
  bool animating = false;
  // The pickers, the form and the board come with their own code. The form stays drawn while
  // its pane slides out.
  const ComposeCommandSink on = compose_command_sink(v.self);
  tasks::PageSlots fills{
      .machine_picker = render_task_picker(
          task_picker_inputs(v, tasks::TaskField::PageMachine, kHeaderPickerWidth, on)),
      .workspace_picker = render_task_picker(
          task_picker_inputs(v, tasks::TaskField::PageWorkspace, kHeaderPickerWidth, on)),
      .compose = std::nullopt,
      .board = std::nullopt,
  };
  if (page.compose_open || std::holds_alternative<tasks::ComposePane>(page.side)) {
    fills.compose = render_task_compose(v, window);
  }
  if (board) fills.board = orchestration::render_orchestration_board(v, window, shown);
  korvo_ui::Element content =
      tasks::render_page(page, in, tasks_listeners(v.self), std::move(fills), animating);
  // Another frame is requested just while an animation runs; a request on every pass would keep an
  // idle page redrawing.
  if (animating) window.request_animation_frame();
  return content;
}

void tasks_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  using Kind = tasks::KeyCommand::Kind;
  const std::vector<std::string> ids = walkable_ids(v);
  // page_key applies selection and other page changes to the state itself and returns what is left
  // for the window to do. That is why Redraw below needs no more than a notify.
  const tasks::KeyCommand command =
      tasks::page_key(v.pages.get<tasks::TasksPageState>(), ids, e.keystroke.key,
                      e.keystroke.modifiers.control, v.pages.get<tasks::TasksWindow>().board);
  switch (command.kind) {
    case Kind::Ignored:
      return;
    case Kind::Redraw:
      cx.notify();
      return;
    case Kind::Compose:
      open_task_compose(v, cx);
      return;
    case Kind::Leave:
      // close_tasks_page has no context to notify with, so its caller asks for the redraw.
      close_tasks_page(v);
      cx.notify();
      return;
  }
}

void open_tasks_page(KorvoView& v, korvo_ui::Context& cx, bool board) {
  // This has to come before the flags are set: it closes the tasks page too and clears both flags,
  // so in the reverse order the page would not open. It also means that switching between list and
  // board starts from a reset page.
  close_transient_ui(v);
  v.pages.get<tasks::TasksWindow>().open = true;
  v.pages.get<tasks::TasksWindow>().board = board;
  cx.notify();
}

void close_tasks_page(KorvoView& v) {
  v.pages.get<tasks::TasksWindow>().open = false;
  v.pages.get<tasks::TasksWindow>().board = false;
  // The reset drops the selection but leaves the filter, so a page closed on Active opens on
  // Active again.
  tasks::reset(v.pages.get<tasks::TasksPageState>());
}

void open_task_compose(KorvoView& v, korvo_ui::Context& cx) { start_task_compose(v, cx); }

void click_task_row(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  // Compared before anything changes; with nothing selected the comparison is false, and the click
  // selects.
  const bool again = page.selected == id;
  page.compose_open = false;
  page.pending_delete.reset();
  if (again) {
    page.selected.reset();
  } else {
    page.selected = id;
  }
  cx.notify();
}

void click_task_delete(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  // This holds both when nothing is armed and when another task is: with t1 armed, a click for t2
  // arms t2 and deletes neither.
  if (page.pending_delete != id) {
    page.pending_delete = id;
    cx.notify();
    return;
  }
  run_task_op(v, cx, id, jobs::TaskOp::Delete);
  // The pane closes at once, before the daemon answers.
  page.selected.reset();
}

}  // namespace korvo::gui::tasks
