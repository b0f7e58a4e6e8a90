#include "korvo/gui/tasks/task_pickers.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/tasks/compose_logic.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::tasks {
namespace {

using korvo_client::ShellWorkspace;
using korvo_client::tasks::Task;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;
using tasks::OptionRow;
using tasks::TaskField;

// The open list draws this many rows at most and counts the rest.
constexpr std::size_t kPickerRowLimit = 100;
constexpr float kPickerListMaxHeight = 240;
constexpr float kPickerListOffset = 28;  // under the trigger's top-left corner
constexpr float kPickerWindowMargin = 8;
constexpr float kPickerDetailWidth = 110;
constexpr float kPickerMinText = 8;
// The list sits above the page but under the window's prompts and toasts.
constexpr int kPickerLayer = 1;
// The kit's corner class of the radius itself.
constexpr std::uint8_t kPickerCorner = 2;

const char* kind_name(TaskField kind) {
  switch (kind) {
    case TaskField::Machine:
      return "Machine";
    case TaskField::Workspace:
      return "Workspace";
    case TaskField::RunsAfter:
      return "Deps";
    case TaskField::Paths:
      return "Paths";
    case TaskField::PageMachine:
      return "ScopeMachine";
    default:
      return "ScopeWorkspace";
  }
}

const char* kind_icon(TaskField kind) {
  switch (kind) {
    case TaskField::Machine:
    case TaskField::PageMachine:
      return "server";
    case TaskField::RunsAfter:
      return "git-branch";
    case TaskField::Paths:
      return "folder-git";
    default:
      return "folder";
  }
}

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
  const std::optional<std::string> machine = compose_machine(v);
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
  return it == cache.end() || !it->second.loaded;
}

std::vector<OptionRow> unfiltered_rows(const KorvoView& v, TaskField kind) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  auto label = [&](const tasks::Machine& m) { return endpoint_label(v.machines, m); };
  switch (kind) {
    case TaskField::Machine:
      return tasks::machine_rows(visible_endpoints(v), compose_machine(v), label);
    case TaskField::Workspace: {
      const auto chosen = compose_workspace(v);
      return tasks::workspace_rows(workspace_choices(v, compose_machine(v)),
                                   chosen ? std::optional(chosen->id) : std::nullopt);
    }
    case TaskField::RunsAfter:
      return tasks::task_rows(compose_tasks(v), s.deps);
    case TaskField::Paths: {
      const std::vector<std::string> none;
      const std::vector<std::string>& listed = s.folders ? s.folders->patterns : none;
      return tasks::folder_rows(listed, s.custom_globs, listed, s.paths);
    }
    case TaskField::PageMachine:
      return tasks::machine_rows(visible_endpoints(v), task_scope_endpoint(v), label);
    case TaskField::PageWorkspace: {
      const std::optional<std::string> scope = task_scope_workspace(v);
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
      if (s.folders && s.folders->loading) return "Loading folders…";
      if (s.folders && s.folders->error) return "Could not list folders · type a glob";
      return "No folders · type a glob";
    case TaskField::RunsAfter:
      return compose_tasks_loading(v) ? "Loading tasks…" : "No tasks to depend on";
    default:
      return "No workspaces on this machine";
  }
}

float caption_size(const KorvoView& v) {
  return std::max(v.settings.ui_font_size - 1, kPickerMinText);
}

Element muted_line(const KorvoView& v, std::string id, std::string line) {
  return div()
      .id(std::move(id))
      .px(rem(0.75))
      .py(rem(0.25))
      .text_size(px(std::max(v.settings.ui_font_size - 2, kPickerMinText)))
      .text_color(to_hsla(v.theme.muted))
      .child(text(std::move(line)));
}

Element option_row(const KorvoView& v, const OptionRow& option, std::size_t index, bool highlighted,
                   TaskField kind) {
  Element check = div().w(px(13)).h(px(13)).flex_shrink_0();
  if (option.selected) {
    check.child(style::icon("check").size(px(13)).text_color(to_hsla(v.theme.accent)));
  }
  Element row = div()
                    .id(fmt::format("korvo-task-option-{}", index))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.5))
                    .w_full()
                    .h(px(30))
                    .flex_shrink_0()
                    .px(rem(0.75))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .text_color(to_hsla(v.theme.panel_fg))
                    .text_size(px(std::max(v.settings.ui_font_size, kPickerMinText)))
                    .child(std::move(check))
                    .child(div().flex_1().min_w_0().truncate().child(text(option.label)));
  if (option.detail) {
    row.child(div()
                  .max_w(px(kPickerDetailWidth))
                  .flex_shrink_0()
                  .truncate()
                  .text_color(to_hsla(v.theme.muted))
                  .child(text(*option.detail)));
  }
  // The list lies inside its trigger: the click must not go on to toggle it open again.
  row.on_click(view_listener(v.self, [kind, value = option.value](
                                         KorvoView& v, korvo_ui::Context& cx,
                                         const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
    ecx.stop_propagation();
    set_task_machine(v, cx, kind, value);
  }));
  return style::tinted_child(std::move(row),
                             highlighted ? v.theme.panel : v.theme.panel.with_alpha(0),
                             v.theme.panel, kPickerCorner);
}

Element picker_list(const KorvoView& v, TaskField kind) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  const std::vector<OptionRow> options = task_picker_options(v, kind);
  Element panel = style::dropdown_panel("korvo-task-dropdown", v.theme)
                      .max_h(px(kPickerListMaxHeight))
                      .on_mouse_down_out(
                          view_listener(v.self, [](KorvoView& v, korvo_ui::Context& cx, auto&&...) {
                            tasks::dismiss_picker(v.pages.get<tasks::ComposeState>());
                            cx.notify();
                          }));
  if (!s.picker_query.empty()) {
    panel.child(muted_line(v, "korvo-task-filter", "Filter: " + s.picker_query));
  }
  if (options.empty()) {
    panel.child(muted_line(v, "korvo-task-empty", empty_line(v, kind)));
  }
  const std::size_t shown = std::min(options.size(), kPickerRowLimit);
  for (std::size_t i = 0; i < shown; ++i) {
    panel.child(option_row(v, options[i], i, i == s.picker_highlight, kind));
  }
  if (options.size() > kPickerRowLimit) {
    panel.child(
        muted_line(v, "korvo-task-more",
                   fmt::format("…{} more · type to filter", options.size() - kPickerRowLimit)));
  }
  return style::animated_fade("korvo-task-dropdown-enter", std::move(panel));
}

// Keys go to the page while a picker field has the form's focus, not to an input.
void focus_root(KorvoView& v) {
  if (!v.focus_handle.is_focused(v.window)) v.focus_handle.focus(v.window);
}

}  // namespace

std::optional<std::string> compose_machine(const KorvoView& v) {
  return v.pages.get<tasks::ComposeState>().machine_choice.value_or(v.endpoint);
}

std::optional<ShellWorkspace> compose_workspace(const KorvoView& v) {
  const EndpointLists lists = endpoint_lists(v, compose_machine(v));
  if (lists.workspaces == nullptr || lists.workspaces->empty()) return std::nullopt;
  const auto& spaces = *lists.workspaces;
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

Element render_task_picker(KorvoView& v, TaskField kind, float width) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  const bool open = s.open_picker == kind;
  const bool emphasised =
      open || (v.pages.get<tasks::TasksPageState>().compose_open && s.focused == kind);
  const style::Rgba caption = emphasised ? v.theme.panel_fg : v.theme.muted;
  Element trigger =
      div()
          .id(fmt::format("korvo-task-picker-{}", kind_name(kind)))
          .flex()
          .flex_row()
          .items_center()
          .gap(rem(0.5))
          .h(px(24))
          .px(rem(0.5))
          .rounded(px(style::corner_radius()))
          .cursor_pointer()
          .text_color(to_hsla(caption))
          .child(style::icon(kind_icon(kind)).size(px(14)).text_color(to_hsla(caption)))
          .child(div()
                     .max_w(px(width))
                     .truncate()
                     .text_size(px(caption_size(v)))
                     .child(text(trigger_caption(v, kind))))
          .child(style::icon("chevron-down").size(px(12)).text_color(to_hsla(v.theme.muted)))
          .on_click(view_click(v.self, [kind](KorvoView& v, korvo_ui::Context& cx) {
            tasks::toggle_picker(v.pages.get<tasks::ComposeState>(), kind);
            focus_root(v);
            cx.notify();
          }));
  trigger = style::tinted_child(std::move(trigger),
                                emphasised ? v.theme.panel : v.theme.panel.with_alpha(0),
                                v.theme.panel, kPickerCorner);
  if (open) {
    trigger.child(
        div()
            .absolute()
            .top(px(kPickerListOffset))
            .left(px(0))
            .child(korvo_ui::deferred(
                korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopLeft, kPickerWindowMargin)
                    .child(picker_list(v, kind)),
                kPickerLayer)));
  }
  return trigger;
}

void set_task_machine(KorvoView& v, korvo_ui::Context& cx, TaskField kind,
                      const std::string& value) {
  tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  if (kind == TaskField::PageMachine) {
    const std::optional<std::string> picked = endpoint_from_key(value);
    if (picked != task_scope_endpoint(v)) {
      page.scope_machine = picked;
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
    tasks::apply_compose_pick(s, kind, value);
  }
  cx.notify();
}

}  // namespace korvo::gui::tasks
