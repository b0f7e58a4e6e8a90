/*
 * Talks to the notification server with asynchronous D-Bus calls whose replies come back through
 * the event loop. A notice first waits until the server's capabilities are known, is then sent
 * with its body escaped or as it is, and the id in the reply goes to the caller. Clicks and
 * closings return later as signals carrying such ids. When the server's owner changes, the
 * capabilities are forgotten and the next notice asks again. The state has no lock and relies on
 * use from one thread.
 */
#include "korvo/platform/notification_client.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace korvo::platform {
namespace internal {
namespace {

constexpr char kNotifyService[] = "org.freedesktop.Notifications";
constexpr char kNotifyPath[] = "/org/freedesktop/Notifications";
constexpr char kNotifyInterface[] = "org.freedesktop.Notifications";
constexpr char kSoundName[] = "message-new-instant";
// A server that has not answered by then has dropped the call; nothing waits on it.
constexpr int kCallTimeoutMs = 5000;

// Without a configured bus, libdbus would try to start one for the X display.
bool notify_session_bus_configured() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return true;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

QDBusMessage notify_call(const char* member) {
  return QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyInterface, member);
}

}  // namespace

class NotificationBus final : public QObject {
  Q_OBJECT

 public:
  explicit NotificationBus(NotificationEvents events)
      : events_(std::move(events)),
        bus_(notify_session_bus_configured() ? QDBusConnection::sessionBus()
                                             : QDBusConnection(QString())) {
    // Without a bus nothing is subscribed, server_present_ stays false, and notify() and close()
    // return early.
    if (!bus_.isConnected()) return;
    // The service name filters the signals to the ones the server's owner sends.
    bus_.connect(kNotifyService, kNotifyPath, kNotifyInterface, "ActionInvoked", this,
                 SLOT(action_invoked(uint, QString)));
    bus_.connect(kNotifyService, kNotifyPath, kNotifyInterface, "NotificationClosed", this,
                 SLOT(notification_closed(uint, uint)));
    auto* watcher = new QDBusServiceWatcher(kNotifyService, bus_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString&, const QString& new_owner) {
                       // An empty new owner means the server left the bus; a start or a handover
                       // brings a name.
                       server_present_ = !new_owner.isEmpty();
                       // Another server may read bodies differently.
                       markup_ = Capabilities::Unknown;
                     });
    // The watcher reports only later changes, so the present state is asked for once. Asking after
    // the watcher is set up leaves no gap between the two.
    QDBusMessage has_owner = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner");
    has_owner << QString(kNotifyService);
    on_reply(has_owner, [this](const QDBusMessage& reply) {
      if (!reply.arguments().isEmpty()) server_present_ = reply.arguments().front().toBool();
    });
  }

  // Answers no until the bus has replied about the owner, so also right after construction.
  // notify() does not depend on it, since a call to a name without an owner can make the bus start
  // the server.
  bool available() const { return bus_.isConnected() && server_present_; }

  void notify(const DesktopNotice& notice, std::uint32_t replaces_id,
              std::function<void(std::uint32_t)> shown) {
    if (!bus_.isConnected()) return;
    // The body's form depends on the server's capabilities: ask first, once per server.
    with_capabilities([this, notice, replaces_id, shown = std::move(shown)] {
      const std::string body =
          markup_ == Capabilities::Markup ? escape_notification_markup(notice.body) : notice.body;
      QVariantMap hints;
      hints.insert("desktop-entry", QString::fromStdString(notice.desktop_entry));
      hints.insert("sound-name", QString(kSoundName));
      QDBusMessage call = notify_call("Notify");
      // Order and types form the signature of Notify, hence the cast to uint. Actions come in
      // pairs of key and label, and "default" is the key action_invoked() looks for. The final -1
      // leaves the display time to the server.
      call << QString::fromStdString(notice.app_name) << static_cast<uint>(replaces_id) << QString()
           << QString::fromStdString(notice.summary) << QString::fromStdString(body)
           << QStringList{QStringLiteral("default"), QString()} << hints << -1;
      on_reply(call, [shown](const QDBusMessage& reply) {
        const QVariantList args = reply.arguments();
        // A reply of another type is dropped; converted, it could become 0, which as replaces_id
        // means a new notification.
        if (args.isEmpty() || args.front().metaType() != QMetaType::fromType<uint>()) return;
        if (shown) shown(args.front().toUInt());
      });
    });
  }

  // Needs no capabilities and goes out at once. A notice still waiting for them has no server id
  // yet, so it cannot be closed here.
  void close(std::uint32_t server_id) {
    if (!bus_.isConnected()) return;
    QDBusMessage call = notify_call("CloseNotification");
    call << static_cast<uint>(server_id);
    on_reply(call, [](const QDBusMessage&) {});
  }

 private Q_SLOTS:
  // No list of our own ids is kept: whatever id the signal carries is passed on, and the receiver
  // has to match it with those it got from `shown`.
  void action_invoked(uint id, const QString& action) {
    if (action == QLatin1String("default") && events_.default_action) events_.default_action(id);
  }
  void notification_closed(uint id, uint /*reason*/) {
    if (events_.closed) events_.closed(id);
  }

 private:
  // Moves from Unknown to Asking and then to Markup or Plain; a failed query or a new owner leads
  // back to Unknown.
  enum class Capabilities { Unknown, Asking, Markup, Plain };

  // `answered` runs with a reply (not an error) on the UI thread, while this bus lives.
  void on_reply(const QDBusMessage& call, std::function<void(const QDBusMessage&)> answered) {
    // As a child of this object the watcher dies with it, so no reply can reach a destroyed bus.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
                       finished->deleteLater();
                       const QDBusMessage reply = finished->reply();
                       if (reply.type() == QDBusMessage::ReplyMessage) answered(reply);
                     });
  }

  // Runs `then` at once when the capabilities are known and queues it otherwise. Three notices
  // posted in a row at the start cause one query and go out in their order when it is answered.
  void with_capabilities(std::function<void()> then) {
    if (markup_ == Capabilities::Markup || markup_ == Capabilities::Plain) return then();
    waiting_.push_back(std::move(then));
    if (markup_ == Capabilities::Asking) return;
    markup_ = Capabilities::Asking;
    // on_reply() is not used because it drops errors, and here an error or timeout must end the
    // Asking state, or later notices would queue without a new query.
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(notify_call("GetCapabilities"), kCallTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* finished) {
                       finished->deleteLater();
                       const QDBusMessage reply = finished->reply();
                       if (reply.type() != QDBusMessage::ReplyMessage) {
                         // No server: the waiting notices go, and the next post asks again.
                         markup_ = Capabilities::Unknown;
                         waiting_.clear();
                         return;
                       }
                       // A reply without arguments counts as a server without markup.
                       const QStringList caps = reply.arguments().isEmpty()
                                                    ? QStringList()
                                                    : reply.arguments().front().toStringList();
                       markup_ = caps.contains(QStringLiteral("body-markup")) ? Capabilities::Markup
                                                                              : Capabilities::Plain;
                       // The state is set before this loop because each post reads it to choose
                       // its body. Swapping the list out first lets a post queue another without
                       // changing the list being walked.
                       for (auto& post : std::exchange(waiting_, {})) post();
                     });
  }

  NotificationEvents events_;
  QDBusConnection bus_;
  bool server_present_ = false;
  Capabilities markup_ = Capabilities::Unknown;
  std::vector<std::function<void()>> waiting_;  // posts that wait for the capabilities
};

}  // namespace internal

NotificationClient::NotificationClient(NotificationEvents events)
    : bus_(std::make_unique<internal::NotificationBus>(std::move(events))) {}

// Defined here, where NotificationBus is complete, as unique_ptr needs for deleting it.
NotificationClient::~NotificationClient() = default;

bool NotificationClient::available() const { return bus_->available(); }

void NotificationClient::notify(const DesktopNotice& notice, std::uint32_t replaces_id,
                                std::function<void(std::uint32_t)> shown) {
  bus_->notify(notice, replaces_id, std::move(shown));
}

void NotificationClient::close(std::uint32_t server_id) { bus_->close(server_id); }

// Works in one pass over the input, so the & of an entity just written is not escaped again: "a <
// b & c" becomes "a &lt; b &amp; c". UTF-8 text passes unchanged, since its multibyte sequences
// contain none of the three characters.
std::string escape_notification_markup(const std::string& body) {
  std::string out;
  out.reserve(body.size());
  for (const char c : body) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace korvo::platform

#include "notification_client.moc"
