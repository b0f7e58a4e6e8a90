#include "korvo/platform/color_scheme_portal.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

namespace korvo::platform {
namespace internal {
namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.Settings";
constexpr char kNamespace[] = "org.freedesktop.appearance";
constexpr char kKey[] = "color-scheme";
// A portal that has not answered by then counts as absent; the palette decides meanwhile.
constexpr int kReadTimeoutMs = 2000;
// `Read` wraps the value in one variant more than the signal does; a value nested deeper than
// this is not a colour scheme.
constexpr int kMaxVariantDepth = 3;

// Without a configured bus, libdbus would try to start one for the X display.
bool session_bus_configured() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return true;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// 1 dark, 2 light; anything else, including a value of another type, states no preference.
std::optional<bool> preference_of(QVariant value) {
  for (int depth = 0; depth < kMaxVariantDepth && value.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth) {
    value = qvariant_cast<QDBusVariant>(value).variant();
  }
  if (value.metaType() != QMetaType::fromType<uint>()) return std::nullopt;
  switch (value.toUInt()) {
    case 1: return true;
    case 2: return false;
    default: return std::nullopt;
  }
}

}  // namespace

class PortalListener final : public QObject {
  Q_OBJECT

 public:
  explicit PortalListener(std::function<void()> changed) : changed_(std::move(changed)) {
    if (!session_bus_configured()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kInterface, "SettingChanged", this,
                SLOT(setting_changed(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
    read << QString(kNamespace) << QString(kKey);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kReadTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* finished) {
                       finished->deleteLater();
                       // A change signal that came first is newer than this answer.
                       if (heard_change_) return;
                       const QDBusMessage reply = finished->reply();
                       if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                         return;
                       }
                       adopt(preference_of(reply.arguments().front()));
                     });
  }

  std::optional<bool> prefers_dark() const { return prefers_dark_; }

 private Q_SLOTS:
  void setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value) {
    if (name_space != QLatin1String(kNamespace) || key != QLatin1String(kKey)) return;
    heard_change_ = true;
    adopt(preference_of(QVariant::fromValue(value)));
  }

 private:
  void adopt(std::optional<bool> preference) {
    if (preference == prefers_dark_) return;
    prefers_dark_ = preference;
    if (changed_) changed_();
  }

  std::function<void()> changed_;
  std::optional<bool> prefers_dark_;
  bool heard_change_ = false;
};

}  // namespace internal

ColorSchemePortal::ColorSchemePortal(std::function<void()> changed)
    : listener_(std::make_unique<internal::PortalListener>(std::move(changed))) {}

ColorSchemePortal::~ColorSchemePortal() = default;

std::optional<bool> ColorSchemePortal::prefers_dark() const { return listener_->prefers_dark(); }

}  // namespace korvo::platform

#include "color_scheme_portal.moc"
