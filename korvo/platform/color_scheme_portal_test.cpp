/*
 * Checks the preference reader against a settings service that the test itself puts on the session
 * bus: the first read, later change signals, and a bus without the service. The service has its
 * own connection in the same process, so calls, replies and signals move only while the Qt event
 * loop runs, and the tests therefore wait through QTest. The service is built before the reader,
 * whose single read would otherwise find nobody to answer.
 */
#include "korvo/platform/color_scheme_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace korvo::platform {
namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.Settings";

// A settings portal on a connection of its own, so that the reader's calls cross the bus.
class StandInPortal final : public QDBusVirtualObject {
 public:
  explicit StandInPortal(QVariant answer)
      : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in-portal")),
        answer_(std::move(answer)) {
    // The object goes up before the name is claimed, so whoever sees the name can already reach
    // the object.
    bus_.registerVirtualObject(kPath, this);
    bus_.registerService(kService);
  }
  // Frees both the service name and the connection name, which the next case of a loop claims
  // again.
  ~StandInPortal() override {
    bus_.unregisterService(kService);
    bus_.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus("stand-in-portal");
  }

  // The value is wrapped in one variant here, whereas most answers to Read in these tests carry
  // two.
  void send_change(const QString& name_space, const QString& key, const QVariant& value) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "SettingChanged");
    signal << name_space << key << QVariant::fromValue(QDBusVariant(value));
    bus_.send(signal);
  }

  int reads() const { return reads_; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kInterface || message.member() != "Read") return false;
    // Counted before the arguments are checked, so a Read for a wrong key also shows up in
    // reads().
    ++reads_;
    const QVariantList args = message.arguments();
    if (args.size() != 2 || args[0].toString() != "org.freedesktop.appearance" ||
        args[1].toString() != "color-scheme") {
      connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", "no key"));
      return true;
    }
    connection.send(message.createReply(answer_));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

 private:
  QDBusConnection bus_;
  QVariant answer_;
  int reads_ = 0;
};

QVariant wrapped(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

class ColorSchemePortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      GTEST_SKIP() << "no session bus: run under dbus-run-session";
    }
  }
};

TEST_F(ColorSchemePortalTest, ReadsThePreferenceOnce) {
  const struct {
    const char* name;
    QVariant answer;
    std::optional<bool> dark;
  } kCases[] = {
      // The settings portal's Read answers a variant inside a variant.
      {"dark", wrapped(wrapped(QVariant::fromValue(1u))), true},
      {"light", wrapped(wrapped(QVariant::fromValue(2u))), false},
      {"no preference", wrapped(wrapped(QVariant::fromValue(0u))), std::nullopt},
      {"unknown value", wrapped(wrapped(QVariant::fromValue(7u))), std::nullopt},
      // A newer portal's single variant.
      {"single variant", wrapped(QVariant::fromValue(1u)), true},
      {"a text, not a number", wrapped(wrapped(QVariant(QString("1")))), std::nullopt},
      {"a signed number", wrapped(wrapped(QVariant::fromValue(1))), std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StandInPortal stand_in(c.answer);
    int changes = 0;
    ColorSchemePortal portal([&] { ++changes; });
    // Waits on the service's count, not on the reader: in the cases that end without a preference
    // the reader shows nothing to wait for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stand_in.reads() == 1; }, 5000));
    QTest::qWait(50);  // the reply crosses the bus after the call was served
    EXPECT_EQ(portal.prefers_dark(), c.dark);
    // The reader starts with no preference, so only an answer that sets one is a change: "light"
    // holds false yet counts 1, "no preference" counts 0.
    EXPECT_EQ(changes, c.dark ? 1 : 0);
  }
}

TEST_F(ColorSchemePortalTest, FollowsChangesToItsKeyOnly) {
  StandInPortal stand_in(wrapped(wrapped(QVariant::fromValue(2u))));
  int changes = 0;
  ColorSchemePortal portal([&] { ++changes; });
  // An empty optional does not equal false, so this waits for the light answer itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return portal.prefers_dark() == false; }, 5000));

  stand_in.send_change("org.freedesktop.appearance", "accent-color", QVariant::fromValue(1u));
  stand_in.send_change("org.gnome.desktop.interface", "color-scheme", QVariant::fromValue(1u));
  // Messages from one sender arrive in order, so once this one shows, the two before it have been
  // delivered too.
  stand_in.send_change("org.freedesktop.appearance", "color-scheme", QVariant::fromValue(1u));
  ASSERT_TRUE(QTest::qWaitFor([&] { return portal.prefers_dark() == true; }, 5000));
  EXPECT_EQ(changes, 2);

  stand_in.send_change("org.freedesktop.appearance", "color-scheme", QVariant::fromValue(0u));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.prefers_dark().has_value(); }, 5000));
  // Light, dark and back to none: losing the preference counts as a change as well.
  EXPECT_EQ(changes, 3);
}

TEST_F(ColorSchemePortalTest, WithoutAPortalThereIsNoPreference) {
  int changes = 0;
  ColorSchemePortal portal([&] { ++changes; });
  // No event marks the end here, so a fixed pause gives an unwanted callback time to appear.
  QTest::qWait(200);
  EXPECT_EQ(portal.prefers_dark(), std::nullopt);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace korvo::platform
