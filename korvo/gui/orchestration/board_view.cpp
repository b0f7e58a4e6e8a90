// korvo/gui/orchestration/board_view.cpp — the board mode's upkeep and the board element (its
// listeners are in board_listeners.cpp, what they do to the cards in board_card_commands.cpp).
#include "korvo/gui/orchestration/board_view.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "korvo/gui/home/home_state.h"
#include "korvo/gui/orchestration/board_listeners.h"
#include "korvo/gui/orchestration/board_ops.h"
#include "korvo/gui/orchestration/board_render.h"
#include "korvo/gui/orchestration/card_look.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/tasks/board_layout.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using orchestration::CardMenuKind;

// The key of the machine's canvas in the store. Upkeep and drawing both take it from here, so the
// canvas that is pruned is the one that is drawn.
std::string board_machine(const KorvoView& v) {
  return endpoint_key(tasks::task_scope_endpoint(v));
}

// Seconds since the epoch for the cards' ages; 0 when the clock reads earlier.
std::uint64_t board_unix_now() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // Without the test, a reading of -1 would turn into 18446744073709551615 when cast to unsigned.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// Empty while the cache holds nothing for this machine; the cards and the agent menu are then
// built without choices.
std::vector<orchestration::AgentChoice> machine_agent_choices(const KorvoView& v,
                                                              const std::string& machine) {
  std::vector<orchestration::AgentChoice> out;
  const auto& cache = v.pages.get<HomeState>().agent_choices.cache;
  if (auto it = cache.find(machine); it != cache.end()) {
    for (const auto& config : it->second) out.push_back({config.label, config.kind});
  }
  return out;
}

std::vector<orchestration::WorkspaceChoice> machine_workspaces(const KorvoView& v) {
  std::vector<orchestration::WorkspaceChoice> out;
  const EndpointLists lists = endpoint_lists(v, tasks::task_scope_endpoint(v));
  // The endpoint may have no workspace list, which gives an empty result here.
  if (lists.workspaces != nullptr) {
    for (const auto& w : *lists.workspaces) out.push_back({w.id, w.name});
  }
  return out;
}

}  // namespace

// Must run before render_orchestration_board, which reads the positions and the menu settled here.
// The order inside matters too: load, then prune, then place the cards, then save, so that what is
// written is already in step with the task list.
void board_upkeep(KorvoView& v, std::span<const Task> shown, bool dragging, korvo_ui::Instant now) {
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  orchestration::BoardStore& store = page.board_store;
  std::vector<const Task*> refs;
  refs.reserve(shown.size());
  for (const Task& task : shown) refs.push_back(&task);
  const auto metrics = tasks::BoardMetrics::for_font_size(v.settings.ui_font_size);
  const tasks::BoardPlaces automatic = tasks::board_layout(refs, metrics);
  // Has to come before canvas_for_machine below, which marks the store as loaded; load would then
  // never read the file.
  store.load(v.config_dir);
  // Drag state lives across frames, so whatever a finished drag left behind is cleared here.
  if (!dragging) {
    page.board.dragged_card.reset();
    page.board.last_pointer.reset();
    page.board.link_source.reset();
  }
  // A menu whose card is gone, or whose task has started, has nothing left to pick.
  if (const auto& menu = page.board.open_menu) {
    auto task = std::ranges::find(shown, menu->task, &Task::id);
    if (task == shown.end() || !orchestration::is_queued(*task)) page.board.open_menu.reset();
  }
  const std::string machine = board_machine(v);
  // Prunes against the machine's task list rather than `shown`: a task merely left out of the
  // cards shown must not lose its stored place, links or pick.
  store.prune(machine, tasks::scope_task_list(v));
  page.board.positions = tasks::board_positions(refs, automatic, store.canvas_for_machine(machine));
  // Held back during a drag, so that moving a card does not rewrite the file on every frame. The
  // changes stay marked dirty, and the first upkeep after the drag writes them.
  if (!dragging) store.save(v.config_dir, now);
}

// Only looks things up in the store, through a const reference, so drawing never creates a canvas
// or makes the store dirty.
korvo_ui::Element render_orchestration_board(KorvoView& v, korvo_ui::Window& window,
                                             std::span<const Task> tasks) {
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  const std::string machine = board_machine(v);
  const orchestration::BoardStore& store = page.board_store;
  const std::vector<orchestration::AgentChoice> choices = machine_agent_choices(v, machine);
  const std::vector<orchestration::WorkspaceChoice> workspaces = machine_workspaces(v);

  std::vector<orchestration::CardShown> shown;
  shown.reserve(tasks.size());
  for (const Task& task : tasks) {
    const std::optional<orchestration::Pick> pick = store.pick(machine, task.id);
    std::optional<orchestration::AssignedAgent> agent;
    // Only a task that has left the queue is looked up by its assignee; for a queued one `agent`
    // stays empty and the row has the pick to go by.
    if (!orchestration::is_queued(task)) {
      if (auto info = tasks::assigned_agent(v, task.assignee)) agent = {{info->agent, info->name}};
    }
    // Adds exactly one entry per task, so shown[i] belongs to tasks[i]; skipping a task here would
    // shift the rows of the cards after it.
    shown.push_back(
        {orchestration::agent_row(task, pick, choices, agent),
         orchestration::workspace_row(task, pick, workspaces, task_workspace_of(v, task))});
  }

  std::vector<orchestration::CardMenuOption> menu_options;
  if (const auto& menu = page.board.open_menu) {
    const std::optional<orchestration::Pick> pick = store.pick(machine, menu->task);
    if (menu->kind == CardMenuKind::Agent) {
      menu_options = orchestration::agent_menu_options(pick, choices);
    } else {
      auto task = std::ranges::find(tasks, menu->task, &Task::id);
      // If the menu's task is not among the drawn ones, the options are built as if it had no
      // workspace of its own.
      const std::optional<std::string> own =
          task != tasks.end() ? task->workspace_id : std::nullopt;
      menu_options = orchestration::workspace_menu_options(pick, own, workspaces);
    }
  }

  // Stands in when the machine has no canvas yet. Being a named static, it lets the choice below
  // bind a reference instead of copying a whole canvas.
  static const orchestration::MachineCanvas kNoCanvas;
  const auto canvas = store.file().machines.find(machine);
  const orchestration::MachineCanvas& links_from =
      canvas != store.file().machines.end() ? canvas->second : kNoCanvas;
  // Holds pointers into the page's state, so it is meant for this one call and not for keeping.
  // The two times differ: now_unix is wall-clock seconds for the ages, while now comes from the
  // app's own clock.
  const orchestration::BoardInputs in{
      .theme = v.theme,
      .ui_size = v.settings.ui_font_size,
      .corner_radius = style::corner_radius(),
      .now_unix = board_unix_now(),
      .now = window.app().now(),
      .reduced_motion = v.settings.energy_mode,
      .tasks = tasks,
      .machine_tasks = tasks::scope_task_list(v),
      .links = links_from.links,
      .shown = shown,
      .selected = page.selected,
      .collapsed = &page.board_selection,
      .toggled_at = &page.board_toggled_at,
      .menu_options = std::move(menu_options),
  };
  bool animating = false;
  korvo_ui::Element board =
      orchestration::render_board(page.board, in, board_listeners(v.self), animating);
  // render_board sets the flag while something is still moving. Asking for a frame only then keeps
  // an idle board from redrawing endlessly.
  if (animating) window.request_animation_frame();
  return board;
}

}  // namespace korvo::gui::orchestration
