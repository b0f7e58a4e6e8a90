// korvo/gui/style/task_status_look.h — a task status as every page draws it (the task list, the
// orchestration board, the playground): its colour from the theme and its glyph, a ring in a
// 24 × 24 view box (2 px stroke, radius 9) with the status's mark inside, drawn in the element's
// text colour.
//   div().text_color(to_hsla(task_status_color(s, theme))).child(task_status_icon(s, theme, 13))
#pragma once

#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/tasks.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

using korvo_client::tasks::TaskStatus;

// Running `accent`, Claimed `panel_fg`, Review and Merging and Merged `branch`, Blocked and
// Failed `alert`, Queued `muted`, Done `ok`.
Rgba task_status_color(TaskStatus status, const Theme& theme);

// The glyph's SVG document, one shared buffer per status for the life of the program. Queued is
// the dashed ring alone; Done and Merged share the check mark.
SvgDocument task_status_icon_svg(TaskStatus status);

// The glyph `size` px square, not shrinking, in `task_status_color`.
korvo_ui::Element task_status_icon(TaskStatus status, const Theme& theme, float size);

}  // namespace korvo::gui::style
