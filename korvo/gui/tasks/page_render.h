// korvo/gui/tasks/page_render.h — the tasks page and its task detail pane as element trees, built
// from the page's state on every frame. The window hands in what the page reads of it (theme,
// sizes, fonts, clocks, the page's tasks and the task machine's workspaces and agent) and what
// the clicks do, so the page never sees the window. The header pickers, the compose form and the
// board are fills that their own code fills.
//   main.child(tasks::render_page(page, inputs, listeners, std::move(fills), animating));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/messages.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tasks {

using jobs::TaskOp;

// The side pane's full width at text size f: f + 447 with the compose form, f + 387 with a
// task's detail (never below 8 px).
float side_pane_width(float ui_size, bool compose);

struct PageInputs {
  const style::Theme& theme;
  float ui_size = 13;           // f, the interface text size
  std::string terminal_font{};  // task ids and code blocks
  std::uint64_t now_unix = 0;   // wall clock, for ages
  korvo_ui::Instant now{};      // monotonic, for the side pane's spring
  bool energy = false;          // reduced motion: the pane opens and closes at once
  bool board = false;           // the page shows the orchestration board
  bool loading = false;         // no task list yet: the skeleton shows
  // The page's tasks, after the workspace filter. The list builds its rows during the frame's
  // layout, after render_page returns: `tasks` must stay valid until then, which `tasks_owner`
  // may ensure for a list made for the frame.
  std::span<const Task> tasks{};
  std::shared_ptr<const void> tasks_owner{};
  std::span<const Task> machine_tasks{};  // the page machine's whole list
  std::span<const korvo_client::ShellWorkspace> workspaces{};  // of the page machine
  // The agent that runs in the selected task's pane, when one does.
  std::optional<korvo_client::control::AgentInfo> selected_agent{};
};

// What the clicks ask of the window.
struct PageListeners {
  std::function<void(TaskFilter)> set_filter;
  std::function<void(TaskStatus)> toggle_group;
  std::function<void(const std::string& id)> row_click;
  std::function<void()> new_task;
  std::function<void(const std::string& id, TaskOp op)> run_op;
  std::function<void(const std::string& id)> delete_click;
  std::function<void()> close_detail;
};

// Elements the page places but others draw; an absent one leaves its place empty.
struct PageSlots {
  std::optional<korvo_ui::Element> machine_picker;
  std::optional<korvo_ui::Element> workspace_picker;
  std::optional<korvo_ui::Element> compose;
  std::optional<korvo_ui::Element> board;
};

// The selected task of the page, copied; none when nothing is selected or no task has the id.
std::optional<Task> selected_task(const TasksPageState& page, std::span<const Task> tasks);

// The whole page. Writes only the side pane's bookkeeping (`side`, `pane_spring`); sets
// `animating` while the pane still moves, so the caller asks for another frame.
korvo_ui::Element render_page(TasksPageState& page, const PageInputs& in, const PageListeners& on,
                              PageSlots fills, bool& animating);

// The detail pane of `task` ("korvo-task-detail-{id}"), at the width it is given.
korvo_ui::Element render_task_detail(const TasksPageState& page, const Task& task,
                                     const PageInputs& in, const PageListeners& on);

// A prompt or command in the terminal font at f − 1 in `panel_fg` on `panel_dim`, with a 1 px
// border, the kit's corner radius and 0.75 rem padding.
korvo_ui::Element task_code_block(const PageInputs& in, std::string text);

// The operations a status offers, first then second: Running "Run gate & finish" and
// "Release", Claimed "Release", Review "Run gate & finish" and "Retry", Blocked "Retry" and
// "Release", Queued "Start", Done "Merge", Failed "Retry", Merging and Merged none.
std::vector<TaskOp> operations_for(TaskStatus status);

}  // namespace korvo::gui::tasks
