// korvo/gui/notices/notification_response.h — what a click on one of our notifications opens: the
// chat it names (scope "tolka") or the agent it is about, in the first main window, or in a new
// one when none is open. Registered with the Notifications port once the application has started.
//   register_notification_response_handler(shell);
#pragma once

#include <string>

namespace korvo::gui {
class AppShell;
}  // namespace korvo::gui

namespace korvo::gui::notices {

void register_notification_response_handler(AppShell& shell);

// Takes the notification's target; without one (unknown, or already taken) nothing happens.
void notification_response_handler(AppShell& shell, const std::string& identifier);

}  // namespace korvo::gui::notices
