// The desktop notifications over a private session bus (dbus-run-session) with a logging
// notification server, and the badge stand-in on the window titles.
#include "korvo/gui/notices/desktop_notifications.h"

#include <QtCore/QProcess>
#include <QtCore/qtestsupport_core.h>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <thread>

#include "korvo/gui/menubar/product_mark.h"
#include "korvo/gui/menubar/recording_tray.h"
#include "korvo/gui/notices/notification_response.h"
#include "korvo/gui/notices/tray_ports.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/window/root/window_pages.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/dock_badge.h"
#include "korvo/gui/window/shell/run.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/platform/app_identity.h"
#include "korvo_ui/window.h"
#include "testing/notification_log_server.h"

namespace korvo::gui {
namespace {

using korvo_testing::NotificationLogServer;
constexpr int kBusWaitMs = 10000;

// Any address that is set counts as a bus unless it begins with the prefix that the no-bus test
// runs with. The fixture skips where this is false and NotificationsNowhere skips where it is
// true, so one run covers one of the two sides.
bool on_private_bus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address != nullptr && !std::string_view(address).starts_with("unix:path=/nonexistent");
}

// The target is derived from the identifier, so "A" is about "pane-A" in scope "local". The final
// 0 is a badge that is present, so posting such a request sets the application badge to 0.
NotificationRequest request_of(std::string identifier, std::string body = "build passed") {
  return {identifier, "Agent done", std::move(body), "local", "pane-" + identifier, 0};
}

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_private_bus()) GTEST_SKIP() << "no session bus: run under dbus-run-session";
    // The badge belongs to the process, so a number left by an earlier test would otherwise carry
    // over into this one.
    dock_badge::set(0);
  }
};

TEST_F(DesktopNotificationsTest, PostsRepostsWithdrawsAndAnswersAClickOnce) {
  NotificationLogServer server;
  ASSERT_TRUE(server.serving());
  // The alert does nothing but is still a set function, so the constructor does not fall back to
  // alerting the main windows.
  auto notifications = std::make_shared<notices::DesktopNotifications>([] {});
  testing::ShellFixture f([&](AppPorts& ports) { ports.notifications = notifications; });
  // The shell takes the notifications as a port while it is being built, so they can learn of the
  // shell only afterwards, in this second step.
  notifications->attach(*f.shell);
  notices::register_notification_response_handler(*f.shell);
  EXPECT_TRUE(QTest::qWaitFor([&] { return notifications->available(); }, kBusWaitMs));

  notifications->post(request_of("A"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls_of("Notify").size() == 1; }, kBusWaitMs));
  const auto first = server.calls_of("Notify")[0];
  EXPECT_EQ(first.app_name, "korvo");
  EXPECT_EQ(first.summary, "Agent done");
  EXPECT_EQ(first.body, "build passed");
  EXPECT_EQ(first.replaces_id, 0u);
  EXPECT_TRUE(first.actions.contains("default"));
  EXPECT_EQ(first.hints.value("desktop-entry").toString().toStdString(), platform::bundle_id());
  EXPECT_EQ(first.hints.value("sound-name").toString(), "message-new-instant");

  // The server's id must be known before a repost can replace it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifications->is_shown("A"); }, kBusWaitMs));
  notifications->post(request_of("A", "build passed again"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls_of("Notify").size() == 2; }, kBusWaitMs));
  // The repost must name the id that the server returned for the first post, which is what makes
  // the server replace the notice instead of stacking a second one.
  EXPECT_EQ(server.calls_of("Notify")[1].replaces_id, first.returned_id);

  notifications->withdraw("A");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls_of("CloseNotification").size() == 1; },
                              kBusWaitMs));
  EXPECT_EQ(server.calls_of("CloseNotification")[0].replaces_id, first.returned_id);
  // Withdrawing erases the target along with the server's id, so a click that arrives late has
  // nothing to open.
  EXPECT_EQ(notifications->take_notification_target("A"), std::nullopt) << "withdrawn";

  // A click on B, with no window open, opens one main window on B's behalf; a second click finds
  // B's target already taken. The chat notice C, clicked last, shows when both clicks arrived.
  notifications->post(request_of("B"));
  notifications->post({"tolka-ana", "Ana", "hello", "tolka", "ana", 0});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return notifications->is_shown("B") && notifications->is_shown("tolka-ana"); },
      kBusWaitMs));
  const auto notices = server.calls_of("Notify");
  // Notify calls are logged in order. The two posts of A take places 0 and 1, which puts B at 2
  // and the chat notice at 3.
  const std::uint32_t b = notices[2].returned_id;
  const std::uint32_t c = notices[3].returned_id;
  ASSERT_TRUE(f.shell->main_views().empty());
  server.invoke_action(b, "default");
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.shell->main_views().size() == 1; }, kBusWaitMs));
  auto view = f.shell->main_views().front();
  ASSERT_TRUE(view->pending_pick.has_value());
  // The pick carries the target that post() recorded for B, so the new window knows which pane it
  // was opened for.
  EXPECT_EQ(view->pending_pick->first, (EndpointPick{"local", "pane-B"}));

  server.invoke_action(b, "default");
  server.invoke_action(c, "default");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return view->pages.get<tolka_chat::ChatWindow>().open; }, kBusWaitMs));
  // Lets background work and queued events finish before the windows are counted. A window opened
  // late by the second click would be missed otherwise.
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.shell->main_views().size(), 1u) << "the second click on B opened nothing";
}

TEST_F(DesktopNotificationsTest, ADismissedNoticeIsNotReplacedButKeepsItsTarget) {
  NotificationLogServer server;
  notices::DesktopNotifications notifications([] {});
  notifications.post(request_of("A"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.is_shown("A"); }, kBusWaitMs));
  server.dismiss(server.calls_of("Notify")[0].returned_id);
  // The closing is reported by the server as a signal. Until it has been handled, the old id is
  // still in the map and the repost would try to replace it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.is_shown("A"); }, kBusWaitMs));
  notifications.post(request_of("A"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls_of("Notify").size() == 2; }, kBusWaitMs));
  EXPECT_EQ(server.calls_of("Notify")[1].replaces_id, 0u);
  EXPECT_EQ(notifications.take_notification_target("A"), (NotificationTarget{"local", "pane-A"}));
}

TEST_F(DesktopNotificationsTest, BodiesAreEscapedOnlyForServersThatReadMarkup) {
  const struct {
    bool markup;
    const char* body;
  } cases[] = {
      {true, "a &amp; &lt;b&gt;x&lt;/b&gt;"},
      {false, "a & <b>x</b>"},
  };
  // Whether a server reads markup is a property of that server, so each case starts its own, with
  // a new client to talk to it.
  for (const auto& c : cases) {
    NotificationLogServer server({.body_markup = c.markup});
    notices::DesktopNotifications notifications([] {});
    notifications.post(request_of("A", "a & <b>x</b>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls_of("Notify").size() == 1; }, kBusWaitMs));
    EXPECT_EQ(server.calls_of("Notify")[0].body.toStdString(), c.body) << "markup " << c.markup;
  }
}

TEST_F(DesktopNotificationsTest, ASecondNoticeWithTheSameIdentifierReplacesTheTarget) {
  notices::DesktopNotifications notifications([] {});
  // Targets are recorded inside the process, so this test needs no notification server. The second
  // record overwrites the first, and taking it once empties the entry.
  notifications.remember_notification_target("A", {"local", "one"});
  notifications.remember_notification_target("A", {"local", "two"});
  EXPECT_EQ(notifications.take_notification_target("A"), (NotificationTarget{"local", "two"}));
  EXPECT_EQ(notifications.take_notification_target("A"), std::nullopt);
  EXPECT_EQ(notifications.take_notification_target("unknown"), std::nullopt);
}

// Run with a bus address that leads nowhere (the ctest entry sets it).
TEST(NotificationsNowhere, APostReturnsAtOnceAndSilently) {
  if (on_private_bus()) GTEST_SKIP() << "needs DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/…";
  notices::DesktopNotifications notifications([] {});
  ::testing::internal::CaptureStderr();
  // The clock covers both post() and withdraw(), since either could block if it waited for a bus
  // that is not there.
  const auto start = std::chrono::steady_clock::now();
  notifications.post(request_of("A"));
  notifications.withdraw("A");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(notifications.available());
  // Generous: a bus call that waited would take its whole timeout of seconds.
  EXPECT_LT(took, std::chrono::seconds(2));
  // Holds without a server too: post() recorded the target before sending anything, and withdraw()
  // erased it although no server id had ever arrived.
  EXPECT_EQ(notifications.take_notification_target("A"), std::nullopt);
}

// With dunst on an X server (the ctest entry starts both): the body shows as written. Leaves a
// screenshot at $KORVO_TEST_SCREENSHOT and checks the body dunst kept in its history.
TEST(RealNotificationServer, ShowsAMarkupBodyAsWritten) {
  // Opt-in through the environment, because the test needs a running dunst and an X display, which
  // an ordinary test run may not have.
  if (std::getenv("KORVO_TEST_REAL_NOTIFICATION_SERVER") == nullptr) {
    GTEST_SKIP() << "run by the dunst entry";
  }
  notices::DesktopNotifications notifications([] {});
  // The first contact with the server is asynchronous, so the test waits until it is known to be
  // there before posting.
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.available(); }, kBusWaitMs));
  notifications.post(request_of("A", "a & <b>x</b>"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.is_shown("A"); }, kBusWaitMs));
  QTest::qWait(500);  // dunst draws on its own schedule; the screenshot is for a person
  if (const char* shot = std::getenv("KORVO_TEST_SCREENSHOT")) {
    QProcess::execute("import", {"-window", "root", shot});
  }
  // dunst moves a notification into its history when it is closed, so the withdrawal has to come
  // before the history is read.
  notifications.withdraw("A");
  QString history;
  // Closing is asynchronous as well, so dunstctl is started anew on each try until the history
  // holds a message. A run that does not finish in time counts as a failed try.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QProcess dunstctl;
        dunstctl.start("dunstctl", {"history"});
        if (!dunstctl.waitForFinished(kBusWaitMs)) return false;
        history = QString::fromUtf8(dunstctl.readAllStandardOutput());
        return history.contains("\"message\"");
      },
      kBusWaitMs));
  // dunst reads bodies as Pango markup: it keeps the escaped text, which it draws as written.
  EXPECT_TRUE(history.contains("\"a &amp; &lt;b&gt;x&lt;/b&gt;\"")) << history.toStdString();
}

// The tray's icon as the status item shows it with the badge `n`.
QImage tray_icon_with(std::uint32_t n) {
  // Rendered from the same palette colour and at the same size as the icon it is compared with, so
  // that the badge is the one thing that can differ between the two images.
  return menubar::badged_status_icon(QGuiApplication::palette().color(QPalette::WindowText), n)
      .pixmap(menubar::kStatusIconPixels)
      .toImage();
}

TEST(DockBadge, CountsWhileInactiveClearsOnceOnActivationAndFollowsTheAppBadge) {
  // This test does not use the fixture above, so it resets the process-wide badge itself. It needs
  // no session bus, as it checks titles, icons and the count, not what a server received.
  dock_badge::set(0);
  int alerts = 0;
  auto notifications = std::make_shared<notices::DesktopNotifications>([&] { ++alerts; });
  auto tray = std::make_shared<menubar::testing::RecordingTray>();
  testing::ShellFixture f([&](AppPorts& ports) {
    ports.notifications = notifications;
    ports.status_item = notices::tray_status_item(tray);
  });
  notifications->attach(*f.shell);
  std::vector<std::uint32_t> heard;  // what the badge's listeners heard
  const auto listener = dock_badge::add_listener([&](std::uint32_t n) { heard.push_back(n); });
  auto view = f.open_window();
  f.shell->ports().status_item->sync_status_item(view->window_key, true, {});
  const auto tray_icon = [&] {
    return tray->log.icon.pixmap(menubar::kStatusIconPixels).toImage();
  };

  f.activity = 0;
  // Each bump while inactive adds one and alerts once, so three bumps give "(3)" and three alerts.
  for (int i = 0; i < 3; ++i) notifications->bump_badge();
  f.tick(view);
  EXPECT_EQ(view->window.title(), "(3) korvo");
  EXPECT_EQ(tray_icon(), tray_icon_with(3));
  EXPECT_EQ(alerts, 3);
  // A window's agent notice posts without a badge and bumps it: the count goes on. A notice
  // that carries its badge sets it.
  NotificationRequest agent_notice = request_of("B");
  // request_of() sets a badge of 0, which would reset the count on posting. With the badge absent,
  // the post leaves 3 alone and the bump makes it 4.
  agent_notice.badge.reset();
  notifications->post(agent_notice);
  notifications->bump_badge();
  EXPECT_EQ(dock_badge::count(), 4u);
  // A badge that is present is absolute: posting takes the number from 4 down to 3, not up to 7.
  agent_notice.badge = 3;
  notifications->post(agent_notice);
  EXPECT_EQ(dock_badge::count(), 3u);

  f.activity = 1;
  notifications->bump_badge();  // active: an in-window toast instead
  EXPECT_EQ(dock_badge::count(), 3u);
  // Forgets the earlier changes so that the list holds just what the two ticks cause. The first
  // tick clears 3 to 0 and the second finds 0 already there and tells the listeners nothing.
  heard.clear();
  f.tick(view);
  f.tick(view);
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{0})) << "cleared once";
  EXPECT_EQ(view->window.title(), "korvo");
  EXPECT_EQ(tray_icon(), tray_icon_with(0));

  f.activity = 0;
  // The largest value shows the saturation: one more would wrap to 0 and the prefix would vanish
  // from the title.
  notifications->set_badge(std::numeric_limits<std::uint32_t>::max());
  notifications->bump_badge();
  EXPECT_EQ(dock_badge::count(), 4294967295u);
  EXPECT_EQ(view->window.title(), "(4294967295) korvo");
  EXPECT_EQ(tray_icon(), tray_icon_with(4294967295u));
  // Opened after the last badge change, so its title cannot come from the listener that attach()
  // added. Opening a window has to read the current number itself.
  auto second = f.open_window();
  EXPECT_EQ(second->window.title(), "(4294967295) korvo") << "a new window shows it too";

  notifications->set_badge(0);
  EXPECT_EQ(view->window.title(), "korvo");
  EXPECT_EQ(second->window.title(), "korvo");
  EXPECT_EQ(tray_icon(), tray_icon_with(0));
  // The listener writes to heard, a local of this test, so it must be gone before the test
  // returns.
  dock_badge::remove_listener(listener);
}

TEST(AppActivity, IsUnknownOffTheUiThread) {
  testing::ShellFixture f;
  // A shell that asks the platform, as the program's does.
  AppShell plain(f.ui(),
                 prepare_start({}, false, f.daemon_home(), f.config_dir(), *f.recording).start,
                 AppPorts::inert(), window_parts());
  // On the UI thread the answer must be 0 or 1, but which of them depends on the desktop the test
  // runs on, so just the unknown value is ruled out.
  EXPECT_NE(plain.app_is_active(), 2);
  int off_thread = -1;
  // The join comes before the result is read, so the two threads do not touch off_thread at the
  // same time. The starting value -1 is none of the three answers and would show a call that never
  // ran.
  std::thread([&] { off_thread = plain.app_is_active(); }).join();
  EXPECT_EQ(off_thread, 2);
}

}  // namespace
}  // namespace korvo::gui
