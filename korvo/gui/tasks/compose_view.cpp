// korvo/gui/tasks/compose_view.cpp — the pickers' triggers and lists, and the compose form's pane.
#include "korvo/gui/tasks/compose_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::tasks {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// The open list draws this many rows at most and counts the rest.
constexpr std::size_t kPickerRowLimit = 100;
// At the 30 px height of an option row, 240 px holds eight rows at most, and fewer when a filter
// line is drawn too.
constexpr float kPickerListMaxHeight = 240;
// The trigger is 24 px high, so an offset of 28 leaves 4 px between its lower edge and the list.
constexpr float kPickerListOffset = 28;  // under the trigger's top-left corner
constexpr float kPickerWindowMargin = 8;
// A longer detail is cut here, so that the label keeps the rest of the row.
constexpr float kPickerDetailWidth = 110;
constexpr float kMinText = 8;
// The list sits above the page but under the window's prompts and toasts.
constexpr int kPickerLayer = 1;
// The kit's corner class of the radius itself.
constexpr std::uint8_t kPickerCorner = 2;
constexpr float kSingleLineHeight = 28;
constexpr float kPromptHeight = 96;

// Text follows the interface size by an offset, with kMinText as the floor: at ui_size 13 a delta
// of -2 gives 11, while at 9 it would give 7 and 8 is returned.
float sized_text(const ComposeLook& look, float delta) {
  return std::max(look.ui_size + delta, kMinText);
}

// Makes an event handler that hands one fixed command to the sink. E appears in no parameter, so
// callers have to name the event type themselves.
template <class E>
auto send(const ComposeCommandSink& on, ComposeCommand command) {
  // Sink and command are held by value because the handler runs after the render has returned,
  // when the inputs may be gone. The lambda is not mutable, so every event passes on a fresh copy
  // of the command and the handler can fire repeatedly.
  return [on, command = std::move(command)](const E&, korvo_ui::EventContext& ecx) {
    on(command, ecx);
  };
}

// The result becomes the end of the trigger's element id, so changing a string here changes that
// id. Any kind without a case falls to "ScopeWorkspace"; a new picker kind needs its own case, or
// two triggers would share an id.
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

// Workspace has no case of its own and gets its folder from the default, as does any kind not
// listed.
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

// A plain line of the list without a click handler of its own, used for the filter, the empty list
// and the count of undrawn options.
Element muted_line(const ComposeLook& look, std::string id, std::string line) {
  return div()
      .id(std::move(id))
      .px(rem(0.75))
      .py(rem(0.25))
      .text_size(px(sized_text(look, -2)))
      .text_color(to_hsla(look.theme.muted))
      .child(text(std::move(line)));
}

// The id is built from the row's position, not from the option's value, so once the query changes
// the same id can stand for another option.
Element option_row(const PickerInputs& in, const OptionRow& option, std::size_t index,
                   bool highlighted) {
  const style::Theme& t = in.look.theme;
  // The 13 px box is there even when the option is not selected; without it the labels of selected
  // and unselected rows would not line up.
  Element check = div().w(px(13)).h(px(13)).flex_shrink_0();
  if (option.selected) {
    check.child(style::icon("check").size(px(13)).text_color(to_hsla(t.accent)));
  }
  // min_w_0 lets the label shrink below its text width, so a long one is truncated instead of
  // pushing the detail out of the row. flex_shrink_0 on the row keeps its 30 px when the options
  // need more than the panel's maximum height.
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
                    .text_color(to_hsla(t.panel_fg))
                    .text_size(px(sized_text(in.look, 0)))
                    .child(std::move(check))
                    .child(div().flex_1().min_w_0().truncate().child(text(option.label)));
  if (option.detail) {
    row.child(div()
                  .max_w(px(kPickerDetailWidth))
                  .flex_shrink_0()
                  .truncate()
                  .text_color(to_hsla(t.muted))
                  .child(text(*option.detail)));
  }
  // The list lies inside its trigger: the click must not go on to toggle it open again.
  row.on_click([on = in.on, picked = OptionPicked{in.kind, option.value}](
                   const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
    ecx.stop_propagation();
    on(picked, ecx);
  });
  // A row that is not highlighted gets the panel colour at alpha 0, so it starts out transparent
  // but keeps the same hue.
  return style::tinted_child(std::move(row), highlighted ? t.panel : t.panel.with_alpha(0), t.panel,
                             kPickerCorner);
}

// Builds the list from top to bottom: filter line, empty line, options, count of the rest. The
// query is only displayed here; the options have been narrowed by it before they arrive.
Element picker_list(const PickerInputs& in) {
  Element panel = style::dropdown_panel("korvo-task-dropdown", in.look.theme)
                      .max_h(px(kPickerListMaxHeight))
                      .on_mouse_down_out(send<korvo_ui::MouseDownEvent>(in.on, PickerDismissed{}));
  if (!in.query.empty()) {
    panel.child(muted_line(in.look, "korvo-task-filter", "Filter: " + in.query));
  }
  // This line can stand below the filter line, when a query leaves no options.
  if (in.options.empty()) {
    panel.child(muted_line(in.look, "korvo-task-empty", in.empty_line));
  }
  // With 130 options the loop draws rows 0 to 99 and the line below it reads "…30 more"; with
  // exactly 100 all are drawn and that line is absent.
  const std::size_t shown = std::min(in.options.size(), kPickerRowLimit);
  for (std::size_t i = 0; i < shown; ++i) {
    panel.child(option_row(in, in.options[i], i, i == in.highlight));
  }
  // The sizes are unsigned, so the subtraction is made only when the count is above the limit;
  // otherwise it would wrap to a huge number.
  if (in.options.size() > kPickerRowLimit) {
    panel.child(
        muted_line(in.look, "korvo-task-more",
                   fmt::format("…{} more · type to filter", in.options.size() - kPickerRowLimit)));
  }
  return style::animated_fade("korvo-task-dropdown-enter", std::move(panel));
}

// One labelled input of the form, "korvo-task-field-{label}"; a press on it takes the form's
// focus and closes an open list.
std::optional<Element> compose_field(const ComposeViewInputs& in, style::InputView* input,
                                     TaskField field, const char* label, float height) {
  // A form without this input gets no element at all, not an empty frame, and the caller leaves
  // the field out.
  if (input == nullptr) return std::nullopt;
  // The label serves as both the visible text and the id's ending, so "Quality gate" yields
  // "korvo-task-field-Quality gate", space included. Rewording a label therefore changes the id.
  return style::framed_field(fmt::format("korvo-task-field-{}", label), label, in.focused == field,
                             in.look.theme, *input, height, sized_text(in.look, -2))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     send<korvo_ui::MouseDownEvent>(in.on, FieldPressed{field}));
}

// Size and colour of the label come from the picker's own look, not from the form's, so the two
// looks should match for the form to appear uniform.
Element labelled_picker(const PickerInputs& picker, const char* label) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .child(div()
                 .text_size(px(sized_text(picker.look, -2)))
                 .text_color(style::to_hsla(picker.look.theme.muted))
                 .child(korvo_ui::text(label)))
      .child(render_task_picker(picker));
}

// Returns the button without a handler; the caller has to add on_click, as the Close and Cancel
// buttons do.
Element quiet_button(const ComposeLook& look, const char* id, const char* label) {
  return style::text_button(id, label, style::ButtonKind::Ghost, look.theme, true,
                            sized_text(look, -1), 24, 8);
}

}  // namespace

// The open list is attached as a child of the trigger. That places it relative to the trigger, and
// it also means that clicks in the list travel up to the trigger's toggle unless they are stopped,
// as option_row does.
Element render_task_picker(const PickerInputs& in) {
  const style::Theme& t = in.look.theme;
  // Emphasis changes the caption, the kind's icon and the background; the chevron stays muted in
  // both cases.
  const style::Rgba caption = in.emphasised ? t.panel_fg : t.muted;
  Element trigger =
      div()
          .id(fmt::format("korvo-task-picker-{}", kind_name(in.kind)))
          .flex()
          .flex_row()
          .items_center()
          .gap(rem(0.5))
          .h(px(24))
          .px(rem(0.5))
          .rounded(px(style::corner_radius()))
          .cursor_pointer()
          .text_color(to_hsla(caption))
          .child(style::icon(kind_icon(in.kind)).size(px(14)).text_color(to_hsla(caption)))
          .child(div()
                     .max_w(px(in.width))
                     .truncate()
                     .text_size(px(sized_text(in.look, -1)))
                     .child(text(in.caption)))
          .child(style::icon("chevron-down").size(px(12)).text_color(to_hsla(t.muted)))
          .on_click(send<korvo_ui::ClickEvent>(in.on, PickerToggled{in.kind}));
  // The tinted element replaces the trigger before the list is added, so the list becomes a child
  // of the element that is returned.
  trigger = style::tinted_child(std::move(trigger), in.emphasised ? t.panel : t.panel.with_alpha(0),
                                t.panel, kPickerCorner);
  // While the picker is closed the list is not built at all, so its options, query and highlight
  // are not read. When it is open, absolute() keeps it out of the trigger's row, so opening it
  // does not widen the trigger, and deferred() draws it on kPickerLayer.
  if (in.open) {
    trigger.child(
        div()
            .absolute()
            .top(px(kPickerListOffset))
            .left(px(0))
            .child(korvo_ui::deferred(
                korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopLeft, kPickerWindowMargin)
                    .child(picker_list(in)),
                kPickerLayer)));
  }
  return trigger;
}

// Stacks header, body and footer. The header and footer refuse to shrink and the body takes the
// remaining height, so the buttons stay visible however long the form gets.
Element render_compose_pane(const ComposeViewInputs& in) {
  const ComposeLook& look = in.look;
  Element header = div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .justify_between()
                       .px(rem(1))
                       .py(rem(0.5))
                       .flex_shrink_0()
                       .child(style::section_title(look.theme, "New task", sized_text(look, 0)))
                       .child(quiet_button(look, "korvo-task-compose-close", "Close")
                                  .on_click(send<korvo_ui::ClickEvent>(in.on, ComposeClosed{})));
  // min_h_0 allows the body to be shorter than its content; without it the body would grow with
  // the fields and there would be nothing to scroll.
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
  // The order of the tuples is the order on screen. All three must deduce to the same tuple type
  // for the braced list to compile, which is why a new entry needs the same kinds of values,
  // heights as float included.
  for (auto [input, field, label, height] :
       {std::tuple{in.title, TaskField::Title, "Title", kSingleLineHeight},
        std::tuple{in.prompt, TaskField::Prompt, "Prompt", kPromptHeight},
        std::tuple{in.gate, TaskField::Gate, "Quality gate", kSingleLineHeight}}) {
    if (auto e = compose_field(in, input, field, label, height)) body.child(std::move(*e));
  }
  // Matched to in.pickers by position alone, so a change of order here has to be made where the
  // pickers are filled as well.
  static constexpr const char* kPickerLabels[] = {"Machine", "Workspace", "Runs after",
                                                  "Paths it may touch"};
  Element pickers = div().flex().flex_row().flex_wrap().gap_x(rem(1)).gap_y(rem(0.5));
  // Both bounds are needed: two pickers draw the first two labels, and a fifth picker would be
  // left out instead of reading past the labels.
  for (std::size_t i = 0; i < in.pickers.size() && i < std::size(kPickerLabels); ++i) {
    pickers.child(labelled_picker(in.pickers[i], kPickerLabels[i]));
  }
  body.child(std::move(pickers));
  // Cancel sends the same ComposeClosed as the header's Close, so the receiver of the commands
  // cannot tell them apart; only the element ids differ.
  Element footer = div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .justify_end()
                       .gap(rem(0.5))
                       .px(rem(1))
                       .py(rem(0.5))
                       .flex_shrink_0()
                       .child(quiet_button(look, "korvo-task-compose-cancel", "Cancel")
                                  .on_click(send<korvo_ui::ClickEvent>(in.on, ComposeClosed{})))
                       .child(style::text_button("korvo-task-compose-create", "Create task",
                                                 style::ButtonKind::Primary, look.theme, true,
                                                 sized_text(look, -1), 24, 8)
                                  .on_click(send<korvo_ui::ClickEvent>(in.on, ComposeSubmitted{})));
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

}  // namespace korvo::gui::tasks
