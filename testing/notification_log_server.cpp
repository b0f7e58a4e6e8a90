#include "testing/notification_log_server.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QVariant>

namespace korvo_testing {
namespace {

constexpr char kLogService[] = "org.freedesktop.Notifications";
constexpr char kLogPath[] = "/org/freedesktop/Notifications";
constexpr char kLogInterface[] = "org.freedesktop.Notifications";
constexpr char kLogConnection[] = "notification-log-server";

}  // namespace

class NotificationLogServer::Object final : public QDBusVirtualObject {
 public:
  explicit Object(NotificationServerOptions options)
      : options_(options),
        bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kLogConnection)) {
    bus_.registerVirtualObject(kLogPath, this);
    serving_ = bus_.registerService(kLogService);
  }
  ~Object() override {
    bus_.unregisterService(kLogService);
    bus_.unregisterObject(kLogPath);
    QDBusConnection::disconnectFromBus(kLogConnection);
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kLogInterface) return false;
    const QVariantList args = message.arguments();
    NotificationCall call;
    call.method = message.member();
    if (call.method == "GetCapabilities") {
      QStringList caps{"actions", "body"};
      if (options_.body_markup) caps << "body-markup";
      connection.send(message.createReply(QVariant(caps)));
    } else if (call.method == "GetServerInformation") {
      connection.send(message.createReply(
          QVariantList{QString("log"), QString("korvo"), QString("1"), QString("1.2")}));
    } else if (call.method == "Notify" && args.size() == 8) {
      call.app_name = args[0].toString();
      call.replaces_id = args[1].toUInt();
      call.summary = args[3].toString();
      call.body = args[4].toString();
      call.actions = args[5].toStringList();
      call.hints = qdbus_cast<QVariantMap>(args[6]);
      call.returned_id = call.replaces_id != 0 ? call.replaces_id : next_id_++;
      connection.send(message.createReply(QVariant::fromValue(uint(call.returned_id))));
    } else if (call.method == "CloseNotification" && args.size() == 1) {
      call.replaces_id = args[0].toUInt();
      connection.send(message.createReply());
      closed(call.replaces_id, 3);
    } else {
      connection.send(
          message.createErrorReply("org.freedesktop.DBus.Error.InvalidArgs", "bad call"));
      return true;
    }
    calls_.push_back(std::move(call));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  void signal(const char* member, const QVariantList& args) {
    QDBusMessage s = QDBusMessage::createSignal(kLogPath, kLogInterface, member);
    s.setArguments(args);
    bus_.send(s);
  }
  void closed(std::uint32_t id, std::uint32_t reason) {
    signal("NotificationClosed",
           {QVariant::fromValue(uint(id)), QVariant::fromValue(uint(reason))});
  }

  NotificationServerOptions options_;
  QDBusConnection bus_;
  bool serving_ = false;
  std::uint32_t next_id_ = 1;
  std::vector<NotificationCall> calls_;
};

NotificationLogServer::NotificationLogServer(NotificationServerOptions options)
    : object_(std::make_unique<Object>(options)) {}

NotificationLogServer::~NotificationLogServer() = default;

bool NotificationLogServer::serving() const { return object_->serving_; }

const std::vector<NotificationCall>& NotificationLogServer::calls() const {
  return object_->calls_;
}

std::vector<NotificationCall> NotificationLogServer::calls_of(const QString& method) const {
  std::vector<NotificationCall> out;
  for (const auto& c : object_->calls_) {
    if (c.method == method) out.push_back(c);
  }
  return out;
}

void NotificationLogServer::invoke_action(std::uint32_t id, const QString& action) {
  object_->signal("ActionInvoked", {QVariant::fromValue(uint(id)), action});
}

void NotificationLogServer::dismiss(std::uint32_t id) { object_->closed(id, 2); }

}  // namespace korvo_testing
