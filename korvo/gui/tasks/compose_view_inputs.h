// korvo/gui/tasks/compose_view_inputs.h — what the tasks page's pickers and compose form read of
// the window, and the commands their triggers, options, fields and buttons hand back. The renders
// never see the window: it fills the inputs each frame and runs the commands
// (task_compose_view.cpp, task_pickers.cpp), so they can be drawn from inputs a test owns.
//   PickerInputs in{theme, 13, TaskField::Paths, "Any path", ...};
//   row.child(render_task_picker(in));
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/option_rows.h"
#include "korvo_ui/events.h"

namespace korvo::gui::tasks {

// A picker's trigger opens or closes its list; an option of the open list is chosen; a press
// outside the list closes it.
struct PickerToggled {
  TaskField kind;
};
struct OptionPicked {
  TaskField kind;
  std::string value;
};
struct PickerDismissed {};
// A press on one of the form's inputs takes the form's focus; Close or Cancel; Create task.
struct FieldPressed {
  TaskField field;
};
struct ComposeClosed {};
struct ComposeSubmitted {};

using ComposeCommand = std::variant<PickerToggled, OptionPicked, PickerDismissed, FieldPressed,
                                    ComposeClosed, ComposeSubmitted>;
// Runs a command on the UI thread.
using ComposeCommandSink = std::function<void(ComposeCommand, korvo_ui::EventContext&)>;

struct ComposeLook {
  const style::Theme& theme;
  float ui_size = 13;  // f, the interface text size
};

// One picker: its trigger, and its list while it is open.
struct PickerInputs {
  ComposeLook look;
  TaskField kind = TaskField::Machine;
  std::string caption;      // the trigger's, cut at `width`
  float width = 0;          // the caption's widest
  bool emphasised = false;  // open, or the form's focused field
  bool open = false;
  // The open list: its options after the query, in display order, the query, the highlighted
  // row and the line shown without options.
  std::vector<OptionRow> options;
  std::string query;
  std::size_t highlight = 0;
  std::string empty_line;
  ComposeCommandSink on;
};

// The compose form's pane.
struct ComposeViewInputs {
  ComposeLook look;
  // The three inputs (none: the form has no inputs) and which field has the form's focus.
  style::InputView* title = nullptr;
  style::InputView* prompt = nullptr;
  style::InputView* gate = nullptr;
  TaskField focused = TaskField::Title;
  // Machine, Workspace, Runs after and Paths it may touch, in that order.
  std::vector<PickerInputs> pickers;
  ComposeCommandSink on;
};

}  // namespace korvo::gui::tasks
