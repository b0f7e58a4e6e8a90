/*
 * Drains the status events queued in the view's agent_events and routes them to the view's toasts
 * or the shell's Notifications port. Activity is asked for again at each blocked event, so one
 * batch can split between the two.
 */
#include "korvo/gui/notices/agent_notices.h"

#include <utility>
#include <vector>

#include "korvo/gui/window/shell/agent_notice_record.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::notices {

bool show_agent_notices(KorvoView& v, korvo_ui::Context& cx) {
  if (v.agent_events.empty()) return false;
  // Emptying the queue first means an event appended while the loop runs waits for the next call.
  const std::vector<AgentStatusEvent> events = std::exchange(v.agent_events, {});
  Notifications& notifications = *v.shell.ports().notifications;
  bool toasted = false;
  for (const AgentStatusEvent& event : events) {
    if (event.kind == AgentStatusEvent::Kind::Cleared) {
      (void)withdraw_agent_notice(notifications, event.notification_id);
      continue;
    }
    if (v.shell.application_active(v.window_active)) {
      v.toasts.push(ToastLevel::Info, event.label, agent_waiting_message(event.display_name),
                    cx.app().now());
      toasted = true;
    } else {
      notify_agent_event(notifications, event);
      notifications.bump_badge();
    }
  }
  return toasted;
}

}  // namespace korvo::gui::notices
