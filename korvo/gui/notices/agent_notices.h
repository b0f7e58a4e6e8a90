// korvo/gui/notices/agent_notices.h — how agent status events reach the person: a toast while the
// application is in front, else a desktop notification and a badge bump; a cleared event
// withdraws the notification that is still shown (the process's record of what it delivered:
// korvo/gui/window/shell/agent_notice_record.h).
//   show_agent_notices(view, cx);  // the pump's notice step
#pragma once

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::notices {

// Takes the view's pending events in order and shows each: blocked as a toast when the
// application is active (by its own answer, else the window's focus), else as a notification
// with a badge bump; cleared as a withdrawal. Reports a change when a toast was shown.
bool show_agent_notices(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::notices
