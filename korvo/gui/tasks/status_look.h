// korvo/gui/tasks/status_look.h — a task status as the work pages draw it: its colour from the
// theme and its icon, a ring in a 24 × 24 view box (2 px stroke, radius 9) with the status's mark
// inside, drawn in the element's text colour. A missing status looks like Queued.
//   div().text_color(to_hsla(tasks::status_color(s, theme))).child(tasks::status_icon(s, 13))
#pragma once

#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tasks/task_status.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tasks {

// Running `accent`, Claimed `panel_fg`, Review and Merging and Merged `branch`, Blocked and
// Failed `alert`, Queued `muted`, Done `ok`.
style::Rgba status_color(TaskStatus status, const style::Theme& theme);

// The icon's SVG document, one shared buffer per status for the life of the program.
style::SvgDocument status_icon_svg(TaskStatus status);

// The icon `size` px square, not shrinking, in `status_color`.
korvo_ui::Element status_icon(TaskStatus status, const style::Theme& theme, float size);

}  // namespace korvo::gui::tasks
