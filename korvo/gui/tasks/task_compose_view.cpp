/*
 * Joins the compose form's state to the main window. start_task_compose resets that state, and
 * render_task_compose builds the pane from it each time it is called. Input comes back by two
 * routes: presses arrive as ComposeCommand values through the sink and run_command, while keys go
 * through task_compose_key, which serves an open picker before the form. Both routes change the
 * same ComposeState and compose_open flag, and meet in the same functions for closing, submitting
 * and picking an option. task_compose_focus_target derives the keyboard focus from that state too.
 */
#include "korvo/gui/tasks/task_compose_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tasks/compose_logic.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/compose_view.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_pickers.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/form_glue.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/text_fields.h"
#include "korvo/settings.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/window.h"

namespace korvo::gui::tasks {
namespace {

using tasks::ComposeKey;
using tasks::TaskField;
using text_input::TextInput;

constexpr float kComposeMinText = 8;
constexpr float kComposePickerWidth = 160;

// Never below kComposeMinText: a font size of 13 with delta 0 gives 13, a size of 6 gives 8.
float sized_text(const KorvoView& v, float delta) {
  return std::max(v.settings.ui_font_size + delta, kComposeMinText);
}

// Null for a picker field, and for any field before the inputs are made. The pointer leads into
// the state's ComposeInputs, so use it at once and do not store it.
const korvo_ui::Entity<TextInput>* input_of(const KorvoView& v, TaskField field) {
  const auto& inputs = v.pages.get<tasks::ComposeState>().inputs;
  if (!inputs) return nullptr;
  switch (field) {
    case TaskField::Title:
      return &inputs->title;
    case TaskField::Prompt:
      return &inputs->prompt;
    case TaskField::Gate:
      return &inputs->gate;
    default:
      return nullptr;
  }
}

// Keys go to the page while a picker field or nothing has the form's focus.
void focus_root_view(KorvoView& v) {
  if (!v.focus_handle.is_focused(v.window)) v.focus_handle.focus(v.window);
}

// Leaves the typed text alone; start_task_compose empties it at the next opening. The picker must
// be closed along with the form, because task_compose_key looks at open_picker first and a list
// left open would go on taking the page's keys.
void close_compose(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<tasks::TasksPageState>().compose_open = false;
  tasks::close_picker(v.pages.get<tasks::ComposeState>());
  cx.notify();
}

// The form's input of `field` takes the settings' interface font and the theme; a change
// redraws it, an unchanged one does not.
void style_input(const KorvoView& v, const korvo_ui::Entity<TextInput>& input) {
  // Written straight into the input, with no notify: render_task_compose calls this while drawing,
  // just before it builds the field views from the same inputs.
  TextInput& t = *input;
  t.theme = v.theme;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  t.font.family = style::system_font_name(appearance).family;
  t.font_size = sized_text(v, 0);
  t.line_height = t.font_size * text_input::kLineHeightFactor;
}

// There is no catch-all handler, so a new kind of command does not compile until it is handled
// here.
void run_command(KorvoView& v, korvo_ui::Context& cx, const ComposeCommand& command) {
  tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  std::visit(korvo_client::Overloaded{
                 [&](const PickerToggled& c) {
                   tasks::toggle_picker(s, c.kind);
                   // A text input that kept the focus would go on receiving the typing; the root
                   // passes the keys to the open list instead.
                   focus_root_view(v);
                   cx.notify();
                 },
                 [&](const OptionPicked& c) { set_task_machine(v, cx, c.kind, c.value); },
                 [&](const PickerDismissed&) {
                   tasks::dismiss_picker(s);
                   cx.notify();
                 },
                 [&](const FieldPressed& c) {
                   // Only records the field; task_compose_focus_target turns it into the handle
                   // that gets the focus.
                   s.focused = c.field;
                   tasks::close_picker(s);
                   cx.notify();
                 },
                 [&](const ComposeClosed&) { close_compose(v, cx); },
                 [&](const ComposeSubmitted&) { submit_task_compose(v, cx); },
             },
             command);
}

}  // namespace

// The font family, size and theme given here are starting values. style_input sets them again at
// each drawing, which is how later changes of the settings reach inputs that are made once.
std::shared_ptr<const tasks::ComposeInputs> make_compose_inputs(korvo_ui::App& app,
                                                                const settings::Settings& settings,
                                                                const style::Theme& theme) {
  style::Appearance appearance;
  appearance.ui_font_family = settings.ui_font;
  const text_input::FieldFont font{style::system_font_name(appearance).family, {}, {}, 400, false};
  korvo_ui::TextStyle text_style;
  text_style.color = style::to_hsla(theme.fg);
  auto make = [&](const char* placeholder, bool multi_line) {
    auto field =
        korvo_ui::Entity<TextInput>::create(app, std::string_view{}, std::string(placeholder), font,
                                            multi_line, text_style, field_font_size(settings));
    field->theme = theme;
    return field;
  };
  return std::make_shared<const tasks::ComposeInputs>(
      tasks::ComposeInputs{make("Short summary", false), make("What should the agent do?", true),
                           make("Command that must pass", false)});
}

void start_task_compose(KorvoView& v, korvo_ui::Context& cx) {
  tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  // The inputs are reused from one opening to the next, so only their text is emptied.
  if (s.inputs) {
    for (const auto* input : {&s.inputs->title, &s.inputs->prompt, &s.inputs->gate}) {
      input->update([](TextInput& t, korvo_ui::Context& icx) { t.set_text("", icx); });
    }
  }
  v.pages.get<tasks::TasksPageState>().compose_open = true;
  // Has to come before the assignments below, which it would otherwise undo. The folder listing
  // comes last because it works out its machine and workspace from the view, where the new choices
  // must already stand.
  s.clear();
  s.focused = TaskField::Title;
  s.machine_choice = task_scope_endpoint(v);
  s.workspace_choice = task_scope_workspace(v);
  load_task_folders(v, cx);
  cx.notify();
}

// Holds the view weakly, so a sink kept by a drawn element does not keep the window's view alive,
// and a command that arrives after the view is gone does nothing.
ComposeCommandSink compose_command_sink(const korvo_ui::WeakEntity<KorvoView>& self) {
  return [self](ComposeCommand command, korvo_ui::EventContext&) {
    self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
  };
}

korvo_ui::Element render_task_compose(KorvoView& v, korvo_ui::Window& window) {
  // Runs at each drawing of the open form, but load_task_folders starts a new listing only when
  // the machine or the workspace's folder differs from the last one listed. This way a folder that
  // changes while the form is open is picked up as well.
  if (v.pages.get<tasks::TasksPageState>().compose_open) {
    if (auto self = v.self.upgrade()) {
      korvo_ui::Context cx(window.app(), self->id());
      load_task_folders(v, cx);
    }
  }
  const ComposeCommandSink on = compose_command_sink(v.self);
  const auto& inputs = v.pages.get<tasks::ComposeState>().inputs;
  // The view inputs below hold plain pointers to these locals, so they must live until
  // render_compose_pane returns. They stay empty, and the pointers null, while the form has no
  // inputs.
  std::optional<text_input::FieldView> title, prompt, gate;
  if (inputs) {
    for (const auto* input : {&inputs->title, &inputs->prompt, &inputs->gate})
      style_input(v, *input);
    title.emplace(inputs->title, window);
    prompt.emplace(inputs->prompt, window);
    gate.emplace(inputs->gate, window);
  }
  ComposeViewInputs in{
      .look = {v.theme, v.settings.ui_font_size},
      .title = title ? &*title : nullptr,
      .prompt = prompt ? &*prompt : nullptr,
      .gate = gate ? &*gate : nullptr,
      .focused = v.pages.get<tasks::ComposeState>().focused,
      .pickers = {},
      .on = on,
  };
  for (TaskField kind :
       {TaskField::Machine, TaskField::Workspace, TaskField::RunsAfter, TaskField::Paths}) {
    in.pickers.push_back(task_picker_inputs(v, kind, kComposePickerWidth, on));
  }
  return render_compose_pane(in);
}

bool task_compose_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  using Kind = ComposeKey::Kind;
  tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  // Title has no list of its own, so as open_picker it stands for none. This check precedes the
  // one on compose_open because the header's pickers can be open while the form is closed.
  if (s.open_picker != TaskField::Title) {
    // Copied first, since picker_key can close the list and so reset open_picker before the pick
    // is handed on.
    const TaskField kind = s.open_picker;
    const std::vector<tasks::OptionRow> options = task_picker_options(v, kind);
    // The count given here and the row read below come from the same vector, so key.pick refers to
    // the list that picker_key was told about.
    const ComposeKey key = tasks::picker_key(s, e.keystroke, e.text, e.alt_graph, options.size());
    if (key.kind == Kind::Pick) {
      set_task_machine(v, cx, kind, options[key.pick].value);
    } else if (key.kind != Kind::Ignored) {
      cx.notify();
    }
    // An open list claims even the keys it ignores, so the page's shortcuts stay quiet behind it.
    return true;
  }
  if (!v.pages.get<tasks::TasksPageState>().compose_open) return false;
  switch (tasks::form_key(s, e.keystroke).kind) {
    case Kind::Redraw:
      // Tab from Prompt to Machine, for example, has to take the focus away from the prompt's
      // input, or typing would still land there.
      if (!tasks::is_text_field(s.focused)) focus_root_view(v);
      cx.notify();
      break;
    case Kind::Submit:
      submit_task_compose(v, cx);
      break;
    case Kind::Close:
      close_compose(v, cx);
      break;
    case Kind::Ignored:
    case Kind::Pick:
      break;
  }
  // Unused keys are claimed too: otherwise an n typed into the title would also trigger the page's
  // key for a new task.
  return true;
}

// The order of the checks matters. An open picker comes before compose_open, so a header picker
// gets the root's handle even with the form closed; only then does a closed form give none.
std::optional<korvo_ui::FocusHandle> task_compose_focus_target(const KorvoView& v) {
  if (!v.pages.get<tasks::TasksWindow>().open) return std::nullopt;
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  if (s.open_picker != TaskField::Title) return v.focus_handle;
  if (!v.pages.get<tasks::TasksPageState>().compose_open) return std::nullopt;
  if (const auto* input = input_of(v, s.focused)) return (*input)->focus;
  return v.focus_handle;
}

// Checks nothing but that the inputs exist: a blank title is passed on as it is, and add_task
// decides. The paths and deps are copied rather than moved, so a refused submission leaves the
// form's picks in place.
void submit_task_compose(KorvoView& v, korvo_ui::Context& cx) {
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  if (!s.inputs) return;
  TaskSubmission submission{
      .title = text_input::read_field(s.inputs->title),
      .prompt = text_input::read_field(s.inputs->prompt),
      .paths = s.paths,
      .deps = s.deps,
      .gate = text_input::read_field(s.inputs->gate),
      .machine = s.machine_choice,
      .workspace = s.workspace_choice,
  };
  add_task(v, cx, std::move(submission));
}

}  // namespace korvo::gui::tasks
