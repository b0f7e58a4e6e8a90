/*
 * Builds what the tasks page's pickers show and applies what is picked in them. Going out,
 * task_picker_inputs takes a caption for the picker and, if it is open, rows that unfiltered_rows
 * gathers and the query narrows. Coming back, set_task_machine writes the pick to ComposeState for
 * the form or to TasksPageState for the header, and the next frame reads it from there.
 * compose_machine and compose_workspace resolve the form's choices with their fallbacks, so rows
 * and captions agree.
 */
#include "korvo/gui/tasks/task_pickers.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/tasks/compose_logic.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::tasks {
namespace {

using korvo_client::ShellWorkspace;
using korvo_client::tasks::Task;
using tasks::OptionRow;
using tasks::TaskField;

std::vector<tasks::WorkspaceChoice> workspace_choices(const KorvoView& v,
                                                      const std::optional<std::string>& machine) {
  std::vector<tasks::WorkspaceChoice> out;
  const EndpointLists lists = endpoint_lists(v, machine);
  if (lists.workspaces == nullptr) return out;
  for (const ShellWorkspace& w : *lists.workspaces) out.push_back({w.id, w.name, w.cwd});
  return out;
}

// The compose machine's tasks: the window's own list for its endpoint, else the page's cache.
std::span<const Task> compose_tasks(const KorvoView& v) {
  // The span borrows the window's list or the cache entry, which apply_task_rows replaces when an
  // answer arrives, so it must not be kept across a pump step.
  const std::optional<std::string> machine = compose_machine(v);
  // Two empty optionals compare equal, so this computer counts as the window's endpoint when the
  // window is on it.
  if (machine == v.endpoint) return v.lists.tasks;
  const auto& cache = v.pages.get<tasks::TasksPageState>().endpoint_tasks;
  auto it = cache.find(endpoint_key(machine));
  if (it == cache.end()) return {};
  return it->second.tasks;
}

bool compose_tasks_loading(const KorvoView& v) {
  const std::optional<std::string> machine = compose_machine(v);
  if (machine == v.endpoint) return false;
  const auto& cache = v.pages.get<tasks::TasksPageState>().endpoint_tasks;
  auto it = cache.find(endpoint_key(machine));
  // An entry whose first fetch failed still reads as loading, because apply_task_rows sets loaded
  // only on a good answer.
  return it == cache.end() || !it->second.loaded;
}

std::vector<OptionRow> unfiltered_rows(const KorvoView& v, TaskField kind) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  auto label = [&](const tasks::Machine& m) { return endpoint_label(v.machines, m); };
  switch (kind) {
    case TaskField::Machine:
      return tasks::machine_rows(visible_endpoints(v), compose_machine(v), label);
    case TaskField::Workspace: {
      // The resolved workspace is marked, not the raw choice, so the selected row is right even
      // when the chosen workspace has gone.
      const auto chosen = compose_workspace(v);
      return tasks::workspace_rows(workspace_choices(v, compose_machine(v)),
                                   chosen ? std::optional(chosen->id) : std::nullopt);
    }
    case TaskField::RunsAfter:
      return tasks::task_rows(compose_tasks(v), s.deps);
    case TaskField::Paths: {
      // A named empty vector lets both arms of the conditional be lvalues, so listed binds without
      // a copy and stays valid until the rows are built.
      const std::vector<std::string> none;
      const std::vector<std::string>& listed = s.folders ? s.folders->patterns : none;
      return tasks::folder_rows(listed, s.custom_globs, listed, s.paths);
    }
    case TaskField::PageMachine:
      return tasks::machine_rows(visible_endpoints(v), task_scope_endpoint(v), label);
    case TaskField::PageWorkspace: {
      const std::optional<std::string> scope = task_scope_workspace(v);
      // The empty value is what set_task_machine reads as all workspaces, so this row and that
      // branch must change together.
      std::vector<OptionRow> rows{
          {.value = "", .label = "All workspaces", .detail = std::nullopt, .selected = !scope}};
      for (OptionRow& row :
           tasks::workspace_rows(workspace_choices(v, task_scope_endpoint(v)), scope)) {
        rows.push_back(std::move(row));
      }
      return rows;
    }
    default:
      return {};
  }
}

std::string trigger_caption(const KorvoView& v, TaskField kind) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  switch (kind) {
    case TaskField::Machine:
      return endpoint_label(v.machines, compose_machine(v));
    case TaskField::Workspace: {
      const auto w = compose_workspace(v);
      return w ? w->name : "No workspace";
    }
    case TaskField::RunsAfter:
      return tasks::deps_label(s.deps);
    case TaskField::Paths:
      return tasks::paths_label(s.paths);
    case TaskField::PageMachine:
      return endpoint_label(v.machines, task_scope_endpoint(v));
    default: {
      const std::optional<std::string> scope = task_scope_workspace(v);
      if (scope) {
        for (const auto& w : workspace_choices(v, task_scope_endpoint(v))) {
          if (w.id == *scope) return w.name;
        }
      }
      return "All workspaces";
    }
  }
}

std::string empty_line(const KorvoView& v, TaskField kind) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  switch (kind) {
    case TaskField::Machine:
    case TaskField::PageMachine:
      return "No machines";
    case TaskField::Paths:
      // Loading is tested first, so an error is shown only once the listing has ended.
      if (s.folders && s.folders->loading) return "Loading folders…";
      if (s.folders && s.folders->error) return "Could not list folders · type a glob";
      return "No folders · type a glob";
    case TaskField::RunsAfter:
      return compose_tasks_loading(v) ? "Loading tasks…" : "No tasks to depend on";
    default:
      return "No workspaces on this machine";
  }
}

}  // namespace

std::optional<std::string> compose_machine(const KorvoView& v) {
  // value_or looks at the outer optional alone: a choice of none, this computer, is kept even when
  // the window is attached to another machine.
  return v.pages.get<tasks::ComposeState>().machine_choice.value_or(v.endpoint);
}

std::optional<ShellWorkspace> compose_workspace(const KorvoView& v) {
  const EndpointLists lists = endpoint_lists(v, compose_machine(v));
  if (lists.workspaces == nullptr || lists.workspaces->empty()) return std::nullopt;
  const auto& spaces = *lists.workspaces;
  // Follows the same order as queue_workspace in task_ops.cpp; if they drift apart, the form could
  // name one workspace and queue the task in another.
  if (const auto& chosen = v.pages.get<tasks::ComposeState>().workspace_choice) {
    auto it = std::ranges::find(spaces, *chosen, &ShellWorkspace::id);
    if (it != spaces.end()) return *it;
  }
  auto active = std::ranges::find_if(spaces, &ShellWorkspace::active);
  return active != spaces.end() ? *active : spaces.front();
}

std::vector<OptionRow> task_picker_options(const KorvoView& v, TaskField kind) {
  return tasks::picker_options(unfiltered_rows(v, kind),
                               v.pages.get<tasks::ComposeState>().picker_query, kind);
}

PickerInputs task_picker_inputs(const KorvoView& v, TaskField kind, float width,
                                ComposeCommandSink on) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  // open_picker holds one kind, so at most one picker is open and the shared query and highlight
  // belong to it.
  const bool open = s.open_picker == kind;
  PickerInputs in{
      .look = {v.theme, v.settings.ui_font_size},
      .kind = kind,
      .caption = trigger_caption(v, kind),
      .width = width,
      .emphasised =
          open || (v.pages.get<tasks::TasksPageState>().compose_open && s.focused == kind),
      .open = open,
      .options = {},
      .query = s.picker_query,
      .highlight = s.picker_highlight,
      .empty_line = {},
      .on = std::move(on),
  };
  // The rows and the empty line are built for the open picker alone, as a closed one needs no more
  // than its caption.
  if (open) {
    in.options = task_picker_options(v, kind);
    in.empty_line = empty_line(v, kind);
  }
  return in;
}

void set_task_machine(KorvoView& v, korvo_ui::Context& cx, TaskField kind,
                      const std::string& value) {
  tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  if (kind == TaskField::PageMachine) {
    const std::optional<std::string> picked = endpoint_from_key(value);
    // Picking the current machine again just closes the list, so the selection survives.
    if (picked != task_scope_endpoint(v)) {
      page.scope_machine = picked;
      // Workspace and task ids belong to the old machine and could name nothing, or something
      // else, on the new one.
      page.scope_workspace.reset();
      page.selected.reset();
      page.pending_delete.reset();
    }
    tasks::close_picker(s);
  } else if (kind == TaskField::PageWorkspace) {
    if (value.empty()) {
      page.scope_workspace.reset();
    } else {
      page.scope_workspace = value;
    }
    page.selected.reset();
    tasks::close_picker(s);
  } else {
    // Closing is left to the form's rules here: after a typed glob the Paths list stays open for
    // more.
    tasks::apply_compose_pick(s, kind, value);
  }
  cx.notify();
}

}  // namespace korvo::gui::tasks
