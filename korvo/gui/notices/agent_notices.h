// korvo/gui/notices/agent_notices.h — how agent status events reach the person: a toast while the
// application is in front, else a desktop notification and a badge bump; a cleared event
// withdraws the notification that is still shown. The notices this process delivered are one
// process-wide set (UI thread), so that a window's reset and the windowless application can take
// back exactly what was posted.
//   ports.agent_trackers = notice_trackers();
//   show_agent_notices(view, cx);  // the pump's notice step
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/agent_status_table.h"

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class AgentStatusTrackers;
class KorvoView;
class Notifications;
}  // namespace korvo::gui

namespace korvo::gui::notices {

// Trackers whose reset hands back the delivered "korvo-blocked-…" identifiers (and forgets them).
std::shared_ptr<AgentStatusTrackers> notice_trackers();

// "{name} is waiting on you".
std::string agent_waiting_message(std::string_view display_name);

// Posts a blocked event as a desktop notification (title the label, body the waiting message,
// target its endpoint and pane) and records it as delivered. UI thread.
void notify_agent_event(Notifications& notifications, const AgentStatusEvent& event);
// Withdraws the notification of a cleared event when this process delivered one; false when it
// had none to withdraw. UI thread.
bool withdraw_agent_notice(Notifications& notifications, const std::string& notification_id);

// Takes the view's pending events in order and shows each: blocked as a toast when the
// application is active (by its own answer, else the window's focus), else as a notification
// with a badge bump; cleared as a withdrawal. Reports a change when a toast was shown.
bool show_agent_notices(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::notices
