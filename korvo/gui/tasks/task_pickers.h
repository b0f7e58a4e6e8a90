// korvo/gui/tasks/task_pickers.h — the tasks page's six pickers inside a main window: the four
// of the compose form (machine, workspace, the tasks it runs after, the paths it may touch) and
// the page header's machine and workspace. Their inputs come from the window's lists
// (compose_view.h draws them), a pick changes the compose state or the page's scope, and the
// folder listing of the compose target runs on a worker whose answer the event pump hands back.
// UI thread.
//   main.child(render_task_picker(task_picker_inputs(view, TaskField::Paths, 160, on)));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/compose_view_inputs.h"
#include "korvo/gui/tasks/option_rows.h"
#include "korvo_client/messages.h"
#include "korvo_ui/entity.h"

namespace korvo::gui::jobs {
struct FolderPatterns;
}  // namespace korvo::gui::jobs

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::tasks {

// The form's machine: its choice, else the window's endpoint (none: this computer).
std::optional<std::string> compose_machine(const KorvoView& view);
// Among the compose machine's workspaces: the chosen one, else the first active, else the first;
// none when the machine has none.
std::optional<korvo_client::ShellWorkspace> compose_workspace(const KorvoView& view);

// The options of `kind`'s list in display order, after the picker query.
std::vector<tasks::OptionRow> task_picker_options(const KorvoView& view, tasks::TaskField kind);

// The inputs of `kind`'s picker, its caption at most `width` wide; its commands go to `on`.
PickerInputs task_picker_inputs(const KorvoView& view, tasks::TaskField kind, float width,
                                ComposeCommandSink on);

// Applies a pick of option `value` of `kind`: the compose kinds by the form's rules, the header's
// by the page's (another machine clears the page workspace, the selection and a pending delete;
// a workspace, "" for all, clears the selection). Redraws.
void set_task_machine(KorvoView& view, korvo_ui::Context& cx, tasks::TaskField kind,
                      const std::string& value);

// Brings the folder listing in line with (compose machine, compose workspace's folder): a new
// target starts a listing on a worker (this computer, or the machine's SSH target); then the
// compose machine's tasks are fetched again when the last fetch is a minute old. Cheap when
// nothing changed, so the page calls it on every frame the form shows.
void load_task_folders(KorvoView& view, korvo_ui::Context& cx);
// A listing's answer, dropped unless it is for the current target.
void apply_folder_patterns(KorvoView& view, jobs::FolderPatterns answer);

}  // namespace korvo::gui::tasks
