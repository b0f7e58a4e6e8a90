/*
 * Turns a clicked notification into the agent or chat it was raised for. The registered handler
 * receives only an identifier and trades it at the port for the target. With a main window open
 * the first one is used; otherwise a new window is asked for.
 */
#include "korvo/gui/notices/notification_response.h"

#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_ui/window.h"

namespace korvo::gui::notices {

void register_notification_response_handler(AppShell& shell) {
  shell.ports().notifications->set_response_handler([&shell](const std::string& identifier) {
    notification_response_handler(shell, identifier);
  });
}

void notification_response_handler(AppShell& shell, const std::string& identifier) {
  std::optional<NotificationTarget> target =
      shell.ports().notifications->take_notification_target(identifier);
  if (!target) return;
  const bool chat = target->target_scope == "tolka";
  auto views = shell.main_views();
  if (views.empty()) {
    // A new window opens on the launch target; an agent's window then focuses the agent.
    std::optional<EndpointPick> pick;
    // A chat target leaves the pick empty, so the new window opens without focusing an agent.
    if (!chat) pick = EndpointPick{target->target_scope, target->target_id};
    shell.open_another_window(std::move(pick));
    return;
  }
  auto& view = views.front();
  view->window.activate();
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    if (chat) {
      calls::open_chat_from_notification(v, cx, target->target_id);
      return;
    }
    // Stored with the current time rather than applied here; emplace replaces a pick that is still
    // waiting.
    v.pending_pick.emplace(EndpointPick{target->target_scope, target->target_id}, cx.app().now());
    cx.notify();
  });
}

}  // namespace korvo::gui::notices
