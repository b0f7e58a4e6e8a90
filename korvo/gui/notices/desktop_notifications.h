// korvo/gui/notices/desktop_notifications.h — the Notifications port on the Linux desktop:
// notices go to the freedesktop notification server (korvo/platform/notification_client.h), each
// of our identifiers mapped to the server's id so that a repost replaces and a withdrawal closes
// it; a click hands the identifier to the response handler. The badge is the process-wide number
// of korvo/gui/window/shell/dock_badge.h, counted only while the application is inactive, with an
// attention request per count. One per process, on the UI thread.
//   auto notifications = std::make_shared<DesktopNotifications>();
//   ports.notifications = notifications;  AppShell shell(...);  notifications->attach(shell);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::platform {
class NotificationClient;
}  // namespace korvo::platform

namespace korvo::gui {
class AppShell;
}  // namespace korvo::gui

namespace korvo::gui::notices {

class DesktopNotifications final : public Notifications {
 public:
  // `alert` asks for the person's attention once; by default every main window's alert.
  explicit DesktopNotifications(std::function<void()> alert = {});
  ~DesktopNotifications() override;

  // The shell whose activity gates the badge and whose main windows carry it in their titles.
  // Before this, the badge neither counts nor clears.
  void attach(AppShell& shell);

  bool available() override;
  // The application badge: the number as given, 0 removing it.
  void set_badge(std::uint32_t count) override;
  // While the application is inactive: one more (saturating) and one attention request.
  void bump_badge() override;
  // While the application is active and the number is not 0: back to 0.
  void clear_badge() override;
  void withdraw(const std::string& identifier) override;
  void post(NotificationRequest request) override;
  std::optional<NotificationTarget> take_notification_target(
      const std::string& identifier) override;
  void set_response_handler(std::function<void(const std::string&)> respond) override;

  // Whether the server showed the notification `identifier` and has not closed it.
  bool is_shown(const std::string& identifier) const { return server_ids_.contains(identifier); }
  // Records what the notification `identifier` is about, replacing an earlier record.
  void remember_notification_target(const std::string& identifier, NotificationTarget target);

 private:
  void on_default_action(std::uint32_t server_id);
  void on_closed(std::uint32_t server_id);
  // 1 active, 0 not, 2 unknown (no shell, or off the UI thread).
  int activity() const;

  std::function<void()> alert_;
  std::unique_ptr<platform::NotificationClient> client_;
  std::unordered_map<std::string, NotificationTarget> targets_;
  std::unordered_map<std::string, std::uint32_t> server_ids_;  // ours → the server's, while shown
  std::function<void(const std::string&)> respond_;
  AppShell* shell_ = nullptr;
  std::uint64_t title_listener_ = 0;
};

}  // namespace korvo::gui::notices
