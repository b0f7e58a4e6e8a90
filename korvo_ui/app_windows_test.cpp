// korvo_ui/app_windows_test.cpp — what the app does across its windows: their order and the
// active one, deferred work, frames for all, and the menu model every window receives.
#include "korvo_ui/app.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>

#include <string>
#include <vector>

namespace korvo_ui {
namespace {

// Opens several windows on one App and checks what the App then reports or sends to them. A
// SharedApp test passes its app to each TestWindow, so the windows meet in one list; the last test
// needs a single window and uses the app that its TestWindow supplies. Ping and Open are the
// actions that the tests dispatch or put in menus.
struct Ping {
  static constexpr std::string_view kName = "test::Ping";
};
struct Open {
  static constexpr std::string_view kName = "test::Open";
  int which = 0;
  friend bool operator==(const Open&, const Open&) = default;
};

class SharedApp : public testing::Test {
 protected:
  FakeClock clock_;
  // Declared after the clock it is given, so it is destroyed first.
  App app_{&clock_};
};

TEST_F(SharedApp, WindowsAreListedInOpeningOrderAndTheActiveOneIsFound) {
  // Held by pointer so that reset() can close this window in the middle of the test.
  auto a = std::make_unique<TestWindow>(app_, QSizeF(100, 100));
  TestWindow b(app_, QSizeF(200, 100));
  EXPECT_EQ(app_.windows(), (std::vector<Window*>{&a->window(), &b.window()}));
  EXPECT_EQ(app_.active_window(), nullptr);
  b.set_active(true);
  EXPECT_EQ(app_.active_window(), &b.window());
  b.set_active(false);
  a->set_active(true);
  EXPECT_EQ(app_.active_window(), &a->window());
  a.reset();
  EXPECT_EQ(app_.windows(), std::vector<Window*>{&b.window()});
  EXPECT_EQ(app_.active_window(), nullptr);
}

TEST_F(SharedApp, RefreshAsksEveryWindowForAFrame) {
  TestWindow a(app_, QSizeF(100, 100)), b(app_, QSizeF(100, 100));
  a.draw();
  b.draw();
  // Read after the draws, so the + 1 below counts refresh_windows alone.
  int a_before = a.redraw_requests(), b_before = b.redraw_requests();
  app_.refresh_windows();
  EXPECT_TRUE(a.window().frame_requested());
  EXPECT_TRUE(b.window().frame_requested());
  EXPECT_EQ(a.redraw_requests(), a_before + 1);
  EXPECT_EQ(b.redraw_requests(), b_before + 1);
}

TEST_F(SharedApp, MenusReachWindowsOpenedBeforeAndAfterTheyAreSet) {
  const std::vector<Menu> menus{
      {"File", {MenuItem{"Open", AnyAction::of(Open{1})}, MenuSeparator{}}},
      {"View", {MenuItem{"Sidebar", AnyAction::of(Open{2}), true}}}};
  TestWindow before(app_, QSizeF(100, 100));
  EXPECT_EQ(before.menu_installs(), 0);
  app_.set_menus(menus);
  TestWindow after(app_, QSizeF(100, 100));
  EXPECT_EQ(app_.menus(), menus);
  for (const TestWindow* t : {&before, &after}) {
    EXPECT_EQ(t->installed_menus(), menus);
    // One install each: the first window got the menus from set_menus, the second while opening.
    EXPECT_EQ(t->menu_installs(), 1);
  }
}

TEST(App, DeferredWorkRunsAfterTheDispatchThatQueuedIt) {
  TestWindow t(QSizeF(100, 100));
  std::vector<std::string> log;
  t.app().on_action<Ping>([&](const Ping&, Window& w) {
    log.push_back("handler");
    w.app().defer([&] { log.push_back("deferred"); });
  });
  EXPECT_TRUE(t.window().dispatch_action(AnyAction::of(Ping{})));
  log.push_back("dispatched");
  // The deferred entry comes last because it waits for the event loop, which turns only here.
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"handler", "dispatched", "deferred"}));
}

}  // namespace
}  // namespace korvo_ui
