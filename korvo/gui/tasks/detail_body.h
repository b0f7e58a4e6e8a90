// korvo/gui/tasks/detail_body.h — the task detail pane's body, under its header and above its
// action bar. Private to the pane's render (detail_pane.cpp).
#pragma once

#include "korvo/gui/tasks/page_render.h"

namespace korvo::gui::tasks::internal {

// "korvo-task-detail-fields": one labelled row per field the task has.
korvo_ui::Element detail_fields(const Task& task, const PageInputs& in);

// The prompt, gate, last output and notes, each in a code block under its label.
korvo_ui::Element detail_sections(const Task& task, const PageInputs& in);

}  // namespace korvo::gui::tasks::internal
