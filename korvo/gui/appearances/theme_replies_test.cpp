// The appearances view's theme replies against the scripted daemon: two quick choices and the
// later reply winning, an error, an identical listing, and the window's colours from the active
// theme.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/appearances/appearances_test_support.h"
#include "korvo/gui/appearances/appearances_view.h"
#include "korvo/gui/appearances/theme_catalogue.h"
#include "korvo/gui/style/process_appearance.h"

namespace korvo::gui::appearances {
namespace {

using namespace std::chrono_literals;
using korvo_testing::Reply;
using testing::listing;
using testing::StatefulDaemon;
using testing::ViewFixture;

TEST(ThemeSync, TwoQuickChoicesEachUseThenListAndTheLaterReplyWins) {
  settings::Settings start;
  // Shows the dark side alone, the side whose stored choice is checked at the end.
  start.color_scheme = settings::ColorScheme::Dark;
  ViewFixture f(start);
  StatefulDaemon daemon(f.api);
  set_color_scheme_choice(*f.view, "noir");
  set_color_scheme_choice(*f.view, "nord");
  f.view->refresh();
  // One refresh has both choices under way; the second does not wait for the first.
  EXPECT_EQ(f.view->requests_in_flight, 2);
  // "nord" is answered first; "noir"'s slow use and its list arrive later and win.
  ASSERT_TRUE(f.refresh_until([&] { return f.view->requests_in_flight == 1; }));
  // The wait above stops with one request left, which catches the state between the two replies,
  // while "nord" is active for the moment.
  EXPECT_EQ(f.view->active_theme, "nord");
  ASSERT_TRUE(f.refresh_until([&] { return !f.view->fetch_in_flight(); }));
  // Replies count in the order they arrive, not in the order of the choices, so the late listing
  // for "noir" replaces "nord".
  EXPECT_EQ(f.view->active_theme, "noir");
  EXPECT_EQ(f.view->theme, theme_from_palette(*theme_catalogue("noir")));
  // Two of each: the second choice neither cancels nor merges with the first one's requests.
  EXPECT_EQ(f.count("theme.use"), 2u);
  EXPECT_EQ(f.count("theme.list"), 2u);
  EXPECT_EQ(f.methods().back(), "theme.list");
  EXPECT_EQ(f.view->settings.theme_dark, "nord");  // the later choice stays stored
  style::publish_energy_mode(settings::Settings{});
}

TEST(ThemeSync, AnErrorKeepsTheListAndAFailedUseListsNothing) {
  ViewFixture f;
  f.api.answer_result("theme.list", listing({{"mocha", "dark"}}, "mocha"));
  ASSERT_TRUE(f.refresh_and_settle());
  // Copies taken after the good reply, as the state that both errors below must leave alone.
  const auto themes = f.view->daemon_themes;
  const style::Theme theme = f.view->theme;

  f.api.answer("theme.list", Reply::error("internal", "boom"));
  f.clock.advance(1s);
  ASSERT_TRUE(f.refresh_and_settle());
  // Shows that a second request really went out; otherwise the unchanged list would prove nothing.
  EXPECT_EQ(f.count("theme.list"), 2u);
  EXPECT_EQ(f.view->daemon_themes, themes);
  EXPECT_EQ(f.view->active_theme, "mocha");
  EXPECT_EQ(f.view->theme, theme);

  f.api.answer("theme.use", Reply::error("not_found", "no such theme"));
  (void)f.view->theme_requests.tx.try_send("ghost");
  ASSERT_TRUE(f.refresh_and_settle());
  // One use and no third list: the list that follows a successful use is left out after a failed
  // one.
  EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.list", "theme.list", "theme.use"}));
  EXPECT_EQ(f.view->daemon_themes, themes);
}

TEST(ThemeSync, AnIdenticalReplyRedrawsAndKeepsTheTheme) {
  ViewFixture f;
  f.api.answer_result("theme.list", listing({{"noir", "dark"}, {"sky", "light"}}, "noir"));
  ASSERT_TRUE(f.refresh_and_settle());
  f.view->theme.accent = style::rgb(0x123456);  // would be rebuilt by a different listing
  // Read once the first reply has settled, so its redraws do not count towards the check below.
  const int redraws = f.redraws;
  f.clock.advance(1s);
  ASSERT_TRUE(f.refresh_and_settle());
  EXPECT_EQ(f.count("theme.list"), 2u);
  // The redraw is expected even though the listing is the same; only the rebuilding of the theme
  // is skipped.
  EXPECT_GT(f.redraws, redraws);
  EXPECT_EQ(f.view->theme.accent, style::rgb(0x123456));
}

TEST(ThemeSync, TheActiveThemeColoursTheWindow) {
  // "solarized" is in the daemon's listing but not in the catalogue, so its row expects the
  // default theme's background, 0x060608. "mocha" and its full id must give the same colour.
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
    // Starts from a light palette whose background, 0xF5F8FC, no case expects, so a view that
    // never applied the reply would fail.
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
  // The table above checks one colour per theme; these two views compare the whole record, once
  // for an alias and once for an id without a palette.
  ViewFixture mocha, unknown;
  mocha.api.answer_result("theme.list", listing({{"mocha", "dark"}}, "mocha"));
  unknown.api.answer_result("theme.list", listing({{"solarized", "light"}}, "solarized"));
  ASSERT_TRUE(mocha.refresh_and_settle());
  ASSERT_TRUE(unknown.refresh_and_settle());
  EXPECT_EQ(mocha.view->theme, theme_from_palette(*theme_catalogue("catppuccin-mocha")));
  EXPECT_EQ(unknown.view->theme, style::default_theme());
}

}  // namespace
}  // namespace korvo::gui::appearances
