// korvo/gui/window/pump/daemon_theme_test.cpp — the window's daemon theme: how often it lists the
// themes, which theme it asks for and how often, and the terminal theme it draws with. The daemon
// is a stand-in on the window's own request socket; the shell's clock is moved by hand.
#include "korvo/gui/window/pump/daemon_theme.h"

#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/appearances/theme_catalogue.h"
#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/window/pump/theme_window_test_support.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/pump_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::ShellFixture;
using testing::ThemeDaemon;
using testing::ThemeWindow;

// Both intervals are approached in two steps, one stopping 100 ms short and one landing on the
// limit, so that a poll that is early or late by a tick shows up.
TEST(DaemonTheme, ListsEveryTwoSecondsActiveAndTenInactive) {
  ThemeWindow w;
  w.settle();
  EXPECT_EQ(w.daemon.count("theme.list"), 1u) << "the first list goes at once";
  const struct {
    bool active;
    std::chrono::milliseconds step;
    std::size_t lists;
  } kSteps[] = {{true, 1900ms, 1}, {true, 100ms, 2},   {true, 2s, 3},
                {false, 2s, 3},    {false, 7900ms, 3}, {false, 100ms, 4}};
  for (const auto& s : kSteps) {
    w.f.activity = s.active;
    w.f.clock.advance(s.step);
    w.settle();
    EXPECT_EQ(w.daemon.count("theme.list"), s.lists) << w.f.clock.now().time_since_epoch().count();
  }
}

TEST(DaemonTheme, AMachineIsPolledEveryFiveSecondsAndASwitchPollsAtOnce) {
  ThemeWindow w;
  w.settle();
  // A machine the window has no SSH profile for: each poll starts and fails without a daemon.
  w.view->endpoint = "far";
  w.settle();
  const auto switched = w.f.clock.now();
  EXPECT_EQ(w.view->core.daemon_theme->last_poll, switched) << "polled at once after the switch";
  for (const auto& [active, step, polled] :
       std::vector<std::tuple<bool, std::chrono::seconds, bool>>{
           {true, 4s, false}, {true, 1s, true}, {false, 20s, false}, {false, 5s, true}}) {
    w.f.activity = active;
    const auto before = w.view->core.daemon_theme->last_poll;
    w.f.clock.advance(step);
    w.settle();
    EXPECT_EQ(w.view->core.daemon_theme->last_poll != before, polled) << step.count();
  }
  w.f.activity = true;
  w.view->endpoint.reset();
  w.settle();
  // The clock has not moved since the last machine poll, so only the change of endpoint can have
  // made this list due. The two are the first list and this one.
  EXPECT_EQ(w.daemon.count("theme.list"), 2u) << "back on this computer, at once";
}

// Each case sets the scheme, the system's preference and the daemon's active theme, then compares
// the complete list of `theme.use` requests, so an extra or repeated request fails as well as a
// missing one. With no chosen dark theme the wanted id falls back to the default, noir: a dark
// system with rose-pine-dawn active gives one request for noir, and none if noir is active
// already.
TEST(DaemonTheme, AsksForTheWantedThemeOncePerEndpointAndId) {
  using settings::ColorScheme;
  const struct {
    const char* name;
    ColorScheme scheme;
    std::optional<std::string> theme_dark;
    bool system_dark;
    std::string active;
    std::vector<std::string> uses;
  } kCases[] = {
      {"dark system",
       ColorScheme::Device,
       std::nullopt,
       true,
       "rose-pine-dawn",
       {"theme.use noir"}},
      {"light system",
       ColorScheme::Device,
       std::nullopt,
       false,
       "noir",
       {"theme.use rose-pine-dawn"}},
      {"already active", ColorScheme::Device, std::nullopt, true, "noir", {}},
      {"chosen dark theme", ColorScheme::Device, "mocha", true, "noir", {"theme.use mocha"}},
      {"dark overrides a light system",
       ColorScheme::Dark,
       std::nullopt,
       false,
       "rose-pine-dawn",
       {"theme.use noir"}},
      {"light overrides a dark system",
       ColorScheme::Light,
       std::nullopt,
       true,
       "noir",
       {"theme.use rose-pine-dawn"}},
      {"not listed by the daemon", ColorScheme::Dark, "dracula", false, "noir", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new window for each case starts with no remembered request, so one case cannot suppress
    // the request of the next.
    ThemeWindow w({"noir", "rose-pine-dawn", "mocha"}, c.active);
    w.dark = c.system_dark;
    w.view->settings.color_scheme = c.scheme;
    w.view->settings.theme_dark = c.theme_dark;
    w.view->save_settings();
    // Three rounds, 2 s apart, leave time for further listings, after which a request that is not
    // remembered would be sent again.
    for (int i = 0; i < 3; ++i) {
      w.settle();
      w.f.clock.advance(2s);
    }
    std::vector<std::string> uses;
    for (const auto& entry : w.daemon.log()) {
      if (entry.starts_with("theme.use")) uses.push_back(entry);
    }
    EXPECT_EQ(uses, c.uses);
  }
}

TEST(DaemonTheme, FollowsTheSystemBothWaysAndARefusalIsNotRepeated) {
  ThemeWindow w;
  w.dark = true;
  w.settle();
  w.settle();
  EXPECT_EQ(w.daemon.count("theme.use noir"), 1u);
  // The clock has not been advanced, so no second listing was due: the new active theme came with
  // the answer to `theme.use` itself.
  EXPECT_EQ(w.view->core.daemon_theme->listing.current, "noir");
  w.dark = false;
  for (int i = 0; i < 3; ++i) {
    w.f.clock.advance(2s);
    w.settle();
  }
  EXPECT_EQ(w.daemon.count("theme.use rose-pine-dawn"), 1u);
  // Still one: turning light asks for the light theme and does not repeat the earlier dark
  // request.
  EXPECT_EQ(w.daemon.count("theme.use noir"), 1u);

  // A refusal leaves the daemon's active theme as it was, so mocha stays wanted but not active
  // through all four rounds; only the remembered request holds back a repeat.
  w.daemon.refuse_use = true;
  w.view->settings.theme_light = "mocha";
  w.view->save_settings();
  for (int i = 0; i < 4; ++i) {
    w.f.clock.advance(2s);
    w.settle();
  }
  EXPECT_EQ(w.daemon.count("theme.use mocha"), 1u) << "a refused id is asked for once";
  w.view->settings.theme_light = "noir";
  w.view->save_settings();
  w.settle();
  // Noir was asked for at the start, but mocha has since replaced it as the remembered request, so
  // it is sent a second time.
  EXPECT_EQ(w.daemon.count("theme.use noir"), 2u) << "a new wanted id is asked for";
}

// The choice is checked first on the function alone, then through a window, where the theme must
// reach both the view and the copy shared with the panes.
TEST(DaemonTheme, PanesTakeTheCatalogueThemeElseTheSessionColoursElseTheDefault) {
  terminal::FormThemeColors session{};
  session[0] = 0x02123456;  // surface: a 24-bit colour
  const auto expected_session =
      appearances::theme_from_tokens(terminal::theme_from_colors(session));
  const auto expected_default = appearances::theme_from_tokens(terminal::default_theme_tokens());
  // Were these two equal, the last two cases could not tell the session's colours from the
  // default.
  ASSERT_NE(expected_session, expected_default);
  const struct {
    const char* active;
    std::optional<terminal::FormThemeColors> session;
    style::Theme theme;
  } kCases[] = {
      {"mocha", session, appearances::theme_from_palette(*appearances::theme_catalogue("mocha"))},
      {"daemon-own", session, expected_session},
      {"daemon-own", std::nullopt, expected_default},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.active);
    EXPECT_EQ(terminal_theme_for(c.active, c.session), c.theme);
  }

  ThemeWindow w({"mocha", "noir", "rose-pine-dawn"}, "mocha");
  w.view->settings.color_scheme = settings::ColorScheme::Dark;
  // Wanted and active are both mocha, so the window sends no `theme.use` that could change the
  // theme under test.
  w.view->settings.theme_dark = "mocha";
  w.view->save_settings();
  w.settle();
  EXPECT_EQ(w.view->theme, kCases[0].theme);
  EXPECT_EQ(w.view->shared_theme.get(), kCases[0].theme) << "the panes' shared copy";
  // Written out as numbers, because the comparisons above build both sides with the same
  // conversion and would not notice a mistake in it.
  EXPECT_EQ(w.view->theme.window_bg, (style::Rgba{0x11 / 255.f, 0x11 / 255.f, 0x1b / 255.f, 1}));
}

// A rebuilt theme reaches the panes: a blank cell is painted in its background.
TEST(DaemonTheme, ABlankCellIsPaintedInTheRebuiltThemesBackground) {
  const struct {
    const char* active;
    style::Theme theme;
  } kCases[] = {
      {"mocha", appearances::theme_from_palette(*appearances::theme_catalogue("mocha"))},
      {"daemon-own", appearances::theme_from_tokens(terminal::default_theme_tokens())},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.active);
    ShellFixture f;
    f.activity = true;
    testing::RootWindow w(f, QSizeF(900, 600));
    ThemeDaemon daemon(w.view->api_socket(), {"mocha", "daemon-own"}, c.active);
    w.view->core.daemon_theme->system_dark = [] { return false; };  // its light theme is not listed
    // The screen is painted before the list comes: its cached rows must not keep the old colours.
    w.view->session_attached = true;
    w.view->lists.tabs_received = true;
    testing::deliver(w.view, korvo_client::server_message::FrameData{
                                 terminal::internal::screen_with_boxes(100, 30, {{0, 0, 99, 29}})});
    w.redraw();
    ASSERT_TRUE(w.window.bounds("korvo-pane-grid"));
    // Without this difference the colour check below could pass though nothing was rebuilt.
    ASSERT_NE(w.view->theme, c.theme) << "the window opens in another theme";
    // The listing arrives from a worker thread, so the test ticks until it is there; 500 rounds of
    // 5 ms bound the wait at about 2.5 s of sleep.
    for (int i = 0; i < 500 && w.view->core.daemon_theme->listing.current != c.active; ++i) {
      f.tick(w.view);
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(w.view->theme, c.theme);
    // The ticks found no session server; the screen stays, so show it again.
    w.view->session_attached = true;
    w.redraw();
    const auto grid = w.window.bounds("korvo-pane-grid");
    ASSERT_TRUE(grid);
    const QColor painted =
        w.window.render_image(1).pixelColor(grid->center().toPoint());
    const style::Rgba& bg = c.theme.bg;
    // The painted channel has 8 bits while the theme's is a float, so the tolerance is one and a
    // half steps of 1/255.
    EXPECT_NEAR(painted.redF(), bg.r, 1.5 / 255);
    EXPECT_NEAR(painted.greenF(), bg.g, 1.5 / 255);
    EXPECT_NEAR(painted.blueF(), bg.b, 1.5 / 255);
    // Lets a machine refresh still in flight finish, within the same bound, before this round's
    // window, daemon and fixture are destroyed.
    for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
      f.tick(w.view);
      std::this_thread::sleep_for(5ms);
    }
  }
}

// The answer carries this computer's endpoint, which is empty, while the view is on "far" when it
// is drained. It must leave both the listing and the theme at their initial values, although mocha
// is a catalogue theme that would otherwise be applied.
TEST(DaemonTheme, AListForAnEndpointLeftMeanwhileIsDropped) {
  ThemeWindow w({"mocha"}, "mocha");
  w.f.tick(w.view);  // the list starts for this computer
  w.view->endpoint = "far";
  w.settle();
  EXPECT_EQ(w.view->core.daemon_theme->listing, korvo_client::control::Appearance{});
  EXPECT_EQ(w.view->theme, style::default_theme());
}

}  // namespace
}  // namespace korvo::gui
