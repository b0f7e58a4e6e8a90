// korvo/gui/window/shell/agent_notice_record.h — the agent notices this process delivered: one
// process-wide set (UI thread), so that a window's reset and the windowless application take back
// exactly what was posted. The trackers every window makes hand back the delivered
// "korvo-blocked-…" identifiers on reset; a blocked event is posted as a desktop notification and
// recorded, a cleared one withdrawn.
//   ports.agent_trackers = notice_trackers();
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "korvo/gui/agent_status_table.h"

namespace korvo::gui {

class AgentStatusTrackers;
class Notifications;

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

}  // namespace korvo::gui
