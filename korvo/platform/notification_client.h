// korvo/platform/notification_client.h — our own small client of the desktop's notification
// server (org.freedesktop.Notifications on the session bus): posts, replaces and closes
// notifications and hears which of them were clicked or closed. Every call returns at once; the
// server's answers arrive on the UI thread. Without a session bus or a server nothing is shown and
// nothing is reported. One per application, on the UI thread.
//   NotificationClient client({.default_action = [](std::uint32_t id) { ... }});
//   client.notify({"korvo", "Agent done", "build passed", "org.korvo.app"}, 0,
//                 [](std::uint32_t id) { remember(id); });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvo::platform {

namespace internal {
class NotificationBus;
}  // namespace internal

// One notification as the server is asked to show it. The body is plain text: it is escaped
// for servers that read markup in bodies.
struct DesktopNotice {
  std::string app_name;
  std::string summary;
  std::string body;
  std::string desktop_entry;  // the application id, without ".desktop"
};

// What the server tells us, by its own notification id.
struct NotificationEvents {
  std::function<void(std::uint32_t server_id)> default_action;  // the notice itself was clicked
  std::function<void(std::uint32_t server_id)> closed;          // it went away, for any reason
};

class NotificationClient {
 public:
  explicit NotificationClient(NotificationEvents events);
  ~NotificationClient();
  NotificationClient(const NotificationClient&) = delete;
  NotificationClient& operator=(const NotificationClient&) = delete;

  // Whether a session bus is connected and, as far as it has told us, a server holds the name.
  bool available() const;
  // Sends `Notify` (replacing the server's notification `replaces_id` when not 0, with the
  // "default" action and the sound "message-new-instant"); `shown` gets the server's id once it
  // answers. A missing bus or server, or an error reply, drops the notice silently.
  void notify(const DesktopNotice& notice, std::uint32_t replaces_id,
              std::function<void(std::uint32_t server_id)> shown);
  // Sends `CloseNotification` for the server's id; errors are ignored.
  void close(std::uint32_t server_id);

 private:
  std::unique_ptr<internal::NotificationBus> bus_;
};

// The text of `body` for a server that reads markup: `&`, `<` and `>` as entities.
std::string escape_notification_markup(const std::string& body);

}  // namespace korvo::platform
