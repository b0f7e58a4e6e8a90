// testing/notification_log_server.h — a desktop notification server for tests: it owns
// org.freedesktop.Notifications on a connection of its own to the session bus, so that a client's
// calls cross the bus, and logs every call it receives. It invokes a notification's action or
// closes it when a test asks. UI thread; run under dbus-run-session.
//   korvo_testing::NotificationLogServer server({.body_markup = true});
//   QTest::qWaitFor([&] { return server.calls().size() == 1; });
//   server.invoke_action(server.calls()[0].returned_id, "default");
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace korvo_testing {

struct NotificationServerOptions {
  bool body_markup = false;  // lists "body-markup" among its capabilities
};

// One call as the server received it.
struct NotificationCall {
  QString method;  // "Notify", "CloseNotification", "GetCapabilities", …
  // Notify's arguments; CloseNotification's id in `replaces_id`.
  QString app_name;
  std::uint32_t replaces_id = 0;
  QString summary;
  QString body;
  QStringList actions;
  QVariantMap hints;
  std::uint32_t returned_id = 0;  // what Notify answered
};

class NotificationLogServer {
 public:
  explicit NotificationLogServer(NotificationServerOptions options = {});
  ~NotificationLogServer();
  NotificationLogServer(const NotificationLogServer&) = delete;
  NotificationLogServer& operator=(const NotificationLogServer&) = delete;

  // Whether it holds the service name.
  bool serving() const;
  const std::vector<NotificationCall>& calls() const;
  // The calls of one method, in order.
  std::vector<NotificationCall> calls_of(const QString& method) const;
  void invoke_action(std::uint32_t id, const QString& action);
  // Closes the notification as dismissed by the user (reason 2).
  void dismiss(std::uint32_t id);

 private:
  class Object;
  std::unique_ptr<Object> object_;
};

}  // namespace korvo_testing
