#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "korvo/gui/appearances/appearances_test_support.h"
#include "korvo/gui/appearances/appearances_view.h"
#include "korvo/gui/appearances/theme_catalogue.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/style/process_appearance.h"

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

// The daemon of these tests: theme.use makes the theme active (slowly for "noir"), theme.list
// reports the active one.
struct StatefulDaemon {
  explicit StatefulDaemon(korvo_testing::ScriptedApi& api) {
    api.answer_with("theme.use", [this](const korvo_testing::Request& r) {
      const std::string id = r.params["id"].get<std::string>();
      if (id == "noir") std::this_thread::sleep_for(500ms);
      std::scoped_lock lock(mu);
      active = id;
      return Reply::result(nullptr);
    });
    api.answer_with("theme.list", [this](const korvo_testing::Request&) {
      std::scoped_lock lock(mu);
      return Reply::result(
          korvo_client::parse_json(listing({{"noir", "dark"}, {"nord", "dark"}}, active)).value());
    });
  }
  std::mutex mu;
  std::string active = "nord";  // guarded by mu
};

TEST(ThemeSync, TwoQuickChoicesEachUseThenListAndTheLaterReplyWins) {
  settings::Settings start;
  start.color_scheme = settings::ColorScheme::Dark;
  ViewFixture f(start);
  StatefulDaemon daemon(f.api);
  set_color_scheme_choice(*f.view, "noir");
  set_color_scheme_choice(*f.view, "nord");
  f.view->refresh();
  EXPECT_EQ(f.view->requests_in_flight, 2);
  // "nord" is answered first; "noir"'s slow use and its list arrive later and win.
  ASSERT_TRUE(f.refresh_until([&] { return f.view->requests_in_flight == 1; }));
  EXPECT_EQ(f.view->active_theme, "nord");
  ASSERT_TRUE(f.refresh_until([&] { return !f.view->fetch_in_flight(); }));
  EXPECT_EQ(f.view->active_theme, "noir");
  EXPECT_EQ(f.view->theme, theme_from_palette(*theme_catalogue("noir")));
  EXPECT_EQ(f.count("theme.use"), 2u);
  EXPECT_EQ(f.count("theme.list"), 2u);
  EXPECT_EQ(f.methods().back(), "theme.list");
  EXPECT_EQ(f.view->settings.theme_dark, "nord");  // the later choice stays stored
  style::publish_energy_mode(settings::Settings{});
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

TEST(ThemeSync, AnErrorKeepsTheListAndAFailedUseListsNothing) {
  ViewFixture f;
  f.api.answer_result("theme.list", listing({{"mocha", "dark"}}, "mocha"));
  ASSERT_TRUE(f.refresh_and_settle());
  const auto themes = f.view->daemon_themes;
  const style::Theme theme = f.view->theme;

  f.api.answer("theme.list", Reply::error("internal", "boom"));
  f.clock.advance(1s);
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_EQ(f.count("theme.list"), 2u);
  EXPECT_EQ(f.view->daemon_themes, themes);
  EXPECT_EQ(f.view->active_theme, "mocha");
  EXPECT_EQ(f.view->theme, theme);

  f.api.answer("theme.use", Reply::error("not_found", "no such theme"));
  (void)f.view->theme_requests.tx.try_send("ghost");
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.list", "theme.list", "theme.use"}));
  EXPECT_EQ(f.view->daemon_themes, themes);
}

TEST(ThemeSync, AnIdenticalReplyRedrawsAndKeepsTheTheme) {
  ViewFixture f;
  f.api.answer_result("theme.list", listing({{"noir", "dark"}, {"sky", "light"}}, "noir"));
  ASSERT_TRUE(f.refresh_and_settle());
  f.view->theme.accent = style::rgb(0x123456);  // would be rebuilt by a different listing
  const int redraws = f.redraws;
  f.clock.advance(1s);
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_EQ(f.count("theme.list"), 2u);
  EXPECT_GT(f.redraws, redraws);
  EXPECT_EQ(f.view->theme.accent, style::rgb(0x123456));
}

TEST(ThemeSync, TheActiveThemeColoursTheWindow) {
  const struct {
    std::string active;
    std::uint32_t window_bg;
  } kCases[] = {{"mocha", 0x11111B},
                {"catppuccin-mocha", 0x11111B},
                {"noir", 0x070709},
                {"solarized", 0x060608},
                {"", 0x060608}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.active);
    ViewFixture f;
    f.view->theme = theme_from_palette(*theme_catalogue("sky"));
    f.api.answer_result("theme.list", listing({{"mocha", "dark"},
                                               {"catppuccin-mocha", "dark"},
                                               {"noir", "dark"},
                                               {"solarized", "light"}},
                                              c.active));
    ASSERT_TRUE(f.refresh_and_settle());
    EXPECT_EQ(f.view->active_theme, c.active);
    EXPECT_EQ(f.view->theme.window_bg, style::rgb(c.window_bg));
  }
  ViewFixture mocha, unknown;
  mocha.api.answer_result("theme.list", listing({{"mocha", "dark"}}, "mocha"));
  unknown.api.answer_result("theme.list", listing({{"solarized", "light"}}, "solarized"));
  ASSERT_TRUE(mocha.refresh_and_settle());
  ASSERT_TRUE(unknown.refresh_and_settle());
  EXPECT_EQ(mocha.view->theme, theme_from_palette(*theme_catalogue("catppuccin-mocha")));
  EXPECT_EQ(unknown.view->theme, style::default_theme());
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
