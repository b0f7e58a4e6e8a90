// The appearances view's theme list against the scripted daemon: its pace (at once, then about
// once a second, never two at a time), a refused thread, no daemon, and the shared settings
// another window changed. The replies to a choice and to a list are in theme_replies_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/appearances/appearances_test_support.h"
#include "korvo/gui/appearances/appearances_view.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/style/process_appearance.h"
#include "korvo_client/json.h"

namespace korvo::gui::appearances {
namespace {

using namespace std::chrono_literals;
using korvo_testing::Reply;
using testing::listing;
using testing::ViewFixture;

// Long enough for the scripted daemon to receive a request that is coming.
void let_requests_arrive() { std::this_thread::sleep_for(100ms); }

TEST(ThemeSync, ListsAtOnceThenAboutOnceASecond) {
  ViewFixture f;
  f.api.answer_result("theme.list", listing({{"noir", "dark"}}, "noir"));
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.list"}));
  EXPECT_EQ(f.view->active_theme, "noir");

  f.clock.advance(900ms);
  f.view->refresh();
  let_requests_arrive();
  EXPECT_EQ(f.count("theme.list"), 1u);

  f.clock.advance(100ms);
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_EQ(f.count("theme.list"), 2u);
}

TEST(ThemeSync, NeverStartsASecondListWhileOneIsRunning) {
  ViewFixture f;
  f.api.answer("theme.list", Reply::silence());
  for (auto step : {0s, 1s, 5s, 30s}) {
    f.clock.advance(step);
    f.view->refresh();
  }
  let_requests_arrive();
  f.view->refresh();
  EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.list"}));
  EXPECT_TRUE(f.view->fetch_in_flight());
}

// A chosen theme's reply used to count as the end of the timed list still running beside it,
// so the next second started a second list while the first hung.
TEST(ThemeSync, AChosenThemesReplyLetsNoSecondTimedListStart) {
  ViewFixture f;
  std::atomic<int> lists = 0;
  f.api.answer_with("theme.list", [&](const korvo_testing::Request&) {
    if (lists++ == 0) return Reply::silence();
    return Reply::result(korvo_client::parse_json(listing({{"nord", "dark"}}, "nord")).value());
  });
  ASSERT_TRUE(f.refresh_until([&] { return f.api.lines().size() == 1; }));  // it hangs
  (void)f.view->theme_requests.tx.try_send("nord");
  ASSERT_TRUE(f.refresh_until([&] { return f.view->active_theme == "nord"; }));
  EXPECT_TRUE(f.view->fetch_in_flight());
  for (auto step : {1s, 1s, 5s}) {
    f.clock.advance(step);
    f.view->refresh();
  }
  let_requests_arrive();
  EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.list", "theme.use", "theme.list"}));
}

TEST(ThemeSync, ARefusedThreadStartsNothingAndTheNextSecondLists) {
  ViewFixture f;
  f.api.answer_result("theme.list", listing({{"noir", "dark"}}, "noir"));
  {
    jobs::RefuseThreadsForTesting refuse;
    f.view->refresh();
    EXPECT_FALSE(f.view->fetch_in_flight());
    (void)f.view->theme_requests.tx.try_send("noir");
    f.view->refresh();
    EXPECT_FALSE(f.view->fetch_in_flight());
  }
  f.clock.advance(500ms);
  f.view->refresh();
  let_requests_arrive();
  EXPECT_TRUE(f.api.lines().empty());

  f.clock.advance(500ms);
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.list"}));
  EXPECT_EQ(f.view->active_theme, "noir");
}

TEST(ThemeSync, WithoutADaemonNothingChanges) {
  ViewFixture f({}, {}, /*with_daemon=*/false);
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_TRUE(f.view->daemon_themes.empty());
  EXPECT_EQ(f.view->theme, style::default_theme());
  EXPECT_EQ(f.redraws, 0);
}

TEST(ThemeSync, TakesTheSharedCopyWhenAnotherWindowChangedIt) {
  ViewFixture f;
  f.api.answer_result("theme.list", listing({}, ""));
  ASSERT_TRUE(f.refresh_and_settle());
  const int redraws = f.redraws;
  f.shared.borrow_mut()->cursor_blink = true;
  f.view->refresh();
  EXPECT_TRUE(f.view->settings.cursor_blink);
  EXPECT_EQ(f.redraws, redraws + 1);
  // The change is now this window's own too: publishing an edit keeps it.
  f.view->settings.blur = 4;
  f.view->apply();
  EXPECT_TRUE(f.shared.get().cursor_blink);
  EXPECT_EQ(f.shared.get().blur, 4);
  style::publish_energy_mode(settings::Settings{});
}

}  // namespace
}  // namespace korvo::gui::appearances
