// korvo/gui/tasks/task_compose_view.h — the tasks page's compose form inside a main window: its
// three inputs (made with the window), opening it with the page's machine and workspace, its pane
// drawn from the window's state (compose_view.h), the commands of the form and its pickers, its
// keys and those of an open picker, where the keyboard focus belongs while it shows, and
// submitting it. UI thread.
//   if (task_compose_key(view, event, cx)) return;   // from the page's key handler
#pragma once

#include <memory>
#include <optional>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/compose_view_inputs.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"

namespace korvo::settings {
struct Settings;
}  // namespace korvo::settings
namespace korvo::gui::style {
struct Theme;
}  // namespace korvo::gui::style
namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::tasks {

// "Short summary", "What should the agent do?" (several lines), "Command that must pass", in
// the interface font.
std::shared_ptr<const tasks::ComposeInputs> make_compose_inputs(korvo_ui::App& app,
                                                                const settings::Settings& settings,
                                                                const style::Theme& theme);

// Opens the form afresh: empty inputs, Title focused, no picks, the page's machine and (when it
// names one of that machine's) the page's workspace; then lists the workspace's folders.
void start_task_compose(KorvoView& view, korvo_ui::Context& cx);

// The pane "korvo-task-compose-pane"; keeps the folder listing in line first.
korvo_ui::Element render_task_compose(KorvoView& view, korvo_ui::Window& window);
// Runs the form's and the pickers' commands on the window.
ComposeCommandSink compose_command_sink(const korvo_ui::WeakEntity<KorvoView>& self);

// The keys of an open picker (the header's too, with the form closed), else of the open form.
// True when the key was the form's or a picker's, so the page's own keys do not see it.
bool task_compose_key(KorvoView& view, const korvo_ui::KeyDownEvent& event, korvo_ui::Context& cx);

// While the form shows: the focused field's input for Title, Prompt and Quality gate, else the
// root view, which then takes the keys. None while the form is closed.
std::optional<korvo_ui::FocusHandle> task_compose_focus_target(const KorvoView& view);

// "Create task": hands the inputs and choices to add_task.
void submit_task_compose(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::tasks
