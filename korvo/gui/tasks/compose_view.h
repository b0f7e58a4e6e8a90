// korvo/gui/tasks/compose_view.h — the tasks page's pickers and its compose form as element trees,
// drawn from their inputs (compose_view_inputs.h): a picker's trigger with the caption and, while
// it is open, the list of its options over the page; the form's pane with its header, the three
// labelled inputs, the four labelled pickers and its buttons. UI thread.
//   fills.compose = render_compose_pane(in);
#pragma once

#include "korvo/gui/tasks/compose_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tasks {

// The trigger "korvo-task-picker-{Machine|Workspace|Deps|Paths|ScopeMachine|ScopeWorkspace}",
// and under it the open list "korvo-task-dropdown".
korvo_ui::Element render_task_picker(const PickerInputs& in);

// The pane "korvo-task-compose-pane".
korvo_ui::Element render_compose_pane(const ComposeViewInputs& in);

}  // namespace korvo::gui::tasks
