// korvo/gui/window_notice.h — the one way the window's pane and context-menu command results
// reach the person: a toast without a title. What happens to a repeat of a notice that is still
// shown, and how long one stays, are the toast stack's rules.
//   show_notice(view.toasts, ToastLevel::Error, "pane.close: no such pane", now);
#pragma once

#include <string_view>

#include "korvo/gui/toasts.h"

namespace korvo::gui {

// Pushes a copy of `message` (the caller keeps its own) at `level`, without a title. It does not
// redraw; the callers do.
void show_notice(Toasts& toasts, ToastLevel level, std::string_view message, Instant now);

}  // namespace korvo::gui
