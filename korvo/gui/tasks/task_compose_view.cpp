#include "korvo/gui/tasks/task_compose_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tasks/compose_logic.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_pickers.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/form_glue.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/text_fields.h"
#include "korvo/settings.h"
#include "korvo_ui/window.h"

namespace korvo::gui::tasks {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using tasks::ComposeKey;
using tasks::TaskField;
using text_input::TextInput;

constexpr float kComposeMinText = 8;
constexpr float kComposePickerWidth = 160;
constexpr float kSingleLineHeight = 28;
constexpr float kPromptHeight = 96;

float sized_text(const KorvoView& v, float delta) {
  return std::max(v.settings.ui_font_size + delta, kComposeMinText);
}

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

void close_compose(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<tasks::TasksPageState>().compose_open = false;
  tasks::close_picker(v.pages.get<tasks::ComposeState>());
  cx.notify();
}

// One labelled input of the form, "korvo-task-field-{label}"; a press on it takes the form's
// focus and closes an open list.
std::optional<Element> compose_field(KorvoView& v, korvo_ui::Window& window, TaskField field,
                                     const char* label, float height) {
  const korvo_ui::Entity<TextInput>* input = input_of(v, field);
  if (input == nullptr) return std::nullopt;
  TextInput& t = **input;
  t.theme = v.theme;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  t.font.family = style::system_font_name(appearance).family;
  t.font_size = sized_text(v, 0);
  t.line_height = t.font_size * text_input::kLineHeightFactor;
  text_input::FieldView view(*input, window);
  const bool focused = v.pages.get<tasks::ComposeState>().focused == field;
  return style::framed_field(fmt::format("korvo-task-field-{}", label), label, focused, v.theme,
                             view, height, sized_text(v, -2))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     view_listener(v.self, [field](KorvoView& v, korvo_ui::Context& cx, auto&&...) {
                       tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
                       s.focused = field;
                       tasks::close_picker(s);
                       cx.notify();
                     }));
}

Element labelled_picker(KorvoView& v, TaskField kind, const char* label) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .child(div()
                 .text_size(px(sized_text(v, -2)))
                 .text_color(style::to_hsla(v.theme.muted))
                 .child(korvo_ui::text(label)))
      .child(render_task_picker(v, kind, kComposePickerWidth));
}

Element quiet_button(const KorvoView& v, const char* id, const char* label) {
  return style::text_button(id, label, style::ButtonKind::Ghost, v.theme, true, sized_text(v, -1),
                            24, 8);
}

}  // namespace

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
  if (s.inputs) {
    for (const auto* input : {&s.inputs->title, &s.inputs->prompt, &s.inputs->gate}) {
      input->update([](TextInput& t, korvo_ui::Context& icx) { t.set_text("", icx); });
    }
  }
  v.pages.get<tasks::TasksPageState>().compose_open = true;
  s.clear();
  s.focused = TaskField::Title;
  s.machine_choice = task_scope_endpoint(v);
  s.workspace_choice = task_scope_workspace(v);
  load_task_folders(v, cx);
  cx.notify();
}

Element render_task_compose(KorvoView& v, korvo_ui::Window& window) {
  if (v.pages.get<tasks::TasksPageState>().compose_open) {
    if (auto self = v.self.upgrade()) {
      korvo_ui::Context cx(window.app(), self->id());
      load_task_folders(v, cx);
    }
  }
  Element header =
      div()
          .flex()
          .flex_row()
          .items_center()
          .justify_between()
          .px(rem(1))
          .py(rem(0.5))
          .flex_shrink_0()
          .child(style::section_title(v.theme, "New task", sized_text(v, 0)))
          .child(quiet_button(v, "korvo-task-compose-close", "Close")
                     .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                       close_compose(v, cx);
                     })));
  Element body = div()
                     .id("korvo-task-compose-scroll")
                     .flex()
                     .flex_col()
                     .gap(rem(0.75))
                     .flex_1()
                     .min_h_0()
                     .overflow_y_scroll()
                     .px(rem(1))
                     .py(rem(0.5));
  for (auto [field, label, height] :
       {std::tuple{TaskField::Title, "Title", kSingleLineHeight},
        std::tuple{TaskField::Prompt, "Prompt", kPromptHeight},
        std::tuple{TaskField::Gate, "Quality gate", kSingleLineHeight}}) {
    if (auto e = compose_field(v, window, field, label, height)) body.child(std::move(*e));
  }
  body.child(div()
                 .flex()
                 .flex_row()
                 .flex_wrap()
                 .gap_x(rem(1))
                 .gap_y(rem(0.5))
                 .child(labelled_picker(v, TaskField::Machine, "Machine"))
                 .child(labelled_picker(v, TaskField::Workspace, "Workspace"))
                 .child(labelled_picker(v, TaskField::RunsAfter, "Runs after"))
                 .child(labelled_picker(v, TaskField::Paths, "Paths it may touch")));
  Element footer =
      div()
          .flex()
          .flex_row()
          .items_center()
          .justify_end()
          .gap(rem(0.5))
          .px(rem(1))
          .py(rem(0.5))
          .flex_shrink_0()
          .child(
              quiet_button(v, "korvo-task-compose-cancel", "Cancel")
                  .on_click(view_click_action(
                      v.self, [](KorvoView& v, korvo_ui::Context& cx) { close_compose(v, cx); })))
          .child(style::text_button("korvo-task-compose-create", "Create task",
                                    style::ButtonKind::Primary, v.theme, true, sized_text(v, -1),
                                    24, 8)
                     .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                       submit_task_compose(v, cx);
                     })));
  Element pane = div()
                     .id("korvo-task-compose-pane")
                     .flex()
                     .flex_col()
                     .size_full()
                     .child(std::move(header))
                     .child(std::move(body))
                     .child(std::move(footer));
  return style::animated_fade("korvo-task-compose-pane-enter", std::move(pane));
}

bool task_compose_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  using Kind = ComposeKey::Kind;
  tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  if (s.open_picker != TaskField::Title) {
    const TaskField kind = s.open_picker;
    const std::vector<tasks::OptionRow> options = task_picker_options(v, kind);
    const ComposeKey key = tasks::picker_key(s, e.keystroke, e.text, e.alt_graph, options.size());
    if (key.kind == Kind::Pick) {
      set_task_machine(v, cx, kind, options[key.pick].value);
    } else if (key.kind != Kind::Ignored) {
      cx.notify();
    }
    return true;
  }
  if (!v.pages.get<tasks::TasksPageState>().compose_open) return false;
  switch (tasks::form_key(s, e.keystroke).kind) {
    case Kind::Redraw:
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
  return true;
}

std::optional<korvo_ui::FocusHandle> task_compose_focus_target(const KorvoView& v) {
  if (!v.pages.get<tasks::TasksWindow>().open) return std::nullopt;
  const tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  if (s.open_picker != TaskField::Title) return v.focus_handle;
  if (!v.pages.get<tasks::TasksPageState>().compose_open) return std::nullopt;
  if (const auto* input = input_of(v, s.focused)) return (*input)->focus;
  return v.focus_handle;
}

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
