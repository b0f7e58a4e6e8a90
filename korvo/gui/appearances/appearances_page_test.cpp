/*
 * Drives the Appearances page in a headless window against a scripted daemon, and checks what is
 * drawn, what the view holds and what reaches settings.json. PageFixture opens and starts the
 * page; the tests then click elements by id and read their bounds or text. Page time moves only
 * when a test advances it, but the daemon answers on real threads, so results that depend on an
 * answer are awaited with settle_until or listed. The placement test calls a plain function, and
 * the last test drives a view without a page.
 */
#include "korvo/gui/appearances/appearances_page.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "korvo/gui/appearances/appearances_test_support.h"
#include "korvo/gui/appearances/font_picker_placement.h"
#include "korvo/gui/appearances/theme_catalogue.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/window.h"

namespace korvo::gui::appearances {
namespace {

using namespace std::chrono_literals;
using settings::ColorScheme;
using testing::listing;

// The page in a headless window over the scripted daemon, its family source counted.
struct PageFixture {
  // `start` becomes the shared settings the page opens with, so a test sets its scene there before
  // the page exists. The default families include "System", which the picker must merge with its
  // own entry of that name.
  explicit PageFixture(settings::Settings start = {},
                       std::vector<std::string> families = {"Arimo", "Fira Code", "System"})
      : shared(std::move(start)) {
    AppearancesInputs in{
        .config_dir = config.path(),
        .shared_settings = shared,
        .daemon_target = korvo_client::ControlClient(api.client),
        .theme_list_interval = kThemeListInterval,
        .window_is_dark = [this] { return dark; },
        .font_families = [this, families] {
          // The list is captured by value because the lambda outlives the constructor's parameter;
          // the counter is reached through the fixture.
          ++family_asks;
          return families;
        }};
    page.emplace(korvo_ui::Entity<AppearancesPage>::create(t.app(), t.app(), t.window(),
                                                           std::move(in)));
    t.set_root(*page);
    AppearancesPage::start(*page);
    t.draw();
    // The opening's animations (a checked box's mark fading in) end first: the harness draws
    // no frame after an input while one runs.
    t.advance(style::kCheckFadeDuration);
  }

  AppearancesView& view() { return (*page)->view(); }
  // Steps the page's timers and draws until `done` holds; the daemon answers on its own threads.
  bool settle_until(const std::function<bool()>& done) {
    // Two clocks run here: the limit of 5 s is real time, while each round moves the page's timers
    // by one refresh period. The short sleep gives the daemon's threads time to answer. How far
    // page time has moved on return therefore varies from run to run.
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < give_up) {
      t.advance(kRefreshPeriod);
      t.draw();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  // Script the "theme.list" answer before calling this; an empty list looks the same as no answer
  // and ends in the timeout.
  bool listed() {
    return settle_until([this] { return !view().daemon_themes.empty(); });
  }
  // A file that does not exist reads as "", which lets tests tell that nothing was saved.
  std::string settings_file() const {
    std::ifstream in(config.path() / "settings.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Members are destroyed in reverse order, so the page handle and the window go first. The
  // settings, the flag and the counter that the page's callbacks use, and the daemon and the
  // folder, outlive them.
  korvo_testing::TempDir config;
  korvo_testing::ScriptedApi api;
  SharedSettings shared;
  bool dark = false;
  int family_asks = 0;
  korvo_ui::TestWindow t{QSizeF(640, 600)};
  std::optional<korvo_ui::Entity<AppearancesPage>> page;
};

// One theme for each kind of appearance the rows tell apart: "noir" shows in the dark scheme,
// "rose-pine-dawn" in the light one, "high-contrast" in both and "plain" in neither.
const std::string kFourThemes = listing({{"noir", "dark"},
                                          {"rose-pine-dawn", "light"},
                                          {"plain", "terminal"},
                                          {"high-contrast", "high-contrast"}},
                                         "noir");

TEST(AppearancesPage, FrameShowsTheEmptyListThenTheDaemonsThemesInTheActiveThemesColours) {
  PageFixture f;
  f.api.answer_result("theme.list", kFourThemes);
  ASSERT_TRUE(f.t.bounds("korvo-appearances"));
  ASSERT_TRUE(f.t.bounds("korvo-theme-list"));
  // The daemon has not answered in the first frame.
  EXPECT_TRUE(f.t.bounds("korvo-theme-empty") || !f.view().daemon_themes.empty());
  ASSERT_TRUE(f.listed());
  EXPECT_FALSE(f.t.bounds("korvo-theme-empty"));
  EXPECT_EQ(f.view().theme, theme_from_palette(*theme_catalogue("noir")));
  // The sections in order down the page.
  EXPECT_LT(f.t.bounds("korvo-color-scheme-device")->y(), f.t.bounds("korvo-theme-noir")->y());
  EXPECT_LT(f.t.bounds("korvo-theme-noir")->y(), f.t.bounds("korvo-font-ui-pick")->y());
}

TEST(AppearancesPage, ThemeRowsFollowTheSchemeAndShowTheirSides) {
  const struct {
    ColorScheme scheme;
    std::optional<std::string> light, dark;
    std::vector<std::string> shown, hidden;
    // With no theme stored for either side, "rose-pine-dawn" still carries "Light" and "noir"
    // carries "Dark", so the labels show the defaults too. A theme stored for both sides carries
    // both words.
    std::string sides;  // of the first shown row with sides, "" for none
    std::string sides_of;
  } cases[] = {
      {ColorScheme::Light, {}, {}, {"rose-pine-dawn", "high-contrast"}, {"noir", "plain"}, "", ""},
      {ColorScheme::Dark, {}, {}, {"noir", "high-contrast"}, {"rose-pine-dawn", "plain"}, "", ""},
      {ColorScheme::Device, {}, {}, {"noir", "rose-pine-dawn", "high-contrast"}, {"plain"}, "Light",
       "rose-pine-dawn"},
      {ColorScheme::Device, {}, {}, {"noir"}, {}, "Dark", "noir"},
      {ColorScheme::Device, "high-contrast", "high-contrast", {"high-contrast"}, {}, "Light · Dark",
       "high-contrast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scheme));
    settings::Settings start;
    start.color_scheme = c.scheme;
    start.theme_light = c.light;
    start.theme_dark = c.dark;
    // The scheme is part of the opening settings, so each case needs its own page and daemon.
    PageFixture f(start);
    f.api.answer_result("theme.list", kFourThemes);
    ASSERT_TRUE(f.listed());
    for (const auto& id : c.shown) EXPECT_TRUE(f.t.bounds("korvo-theme-" + id)) << id;
    for (const auto& id : c.hidden) EXPECT_FALSE(f.t.bounds("korvo-theme-" + id)) << id;
    if (!c.sides.empty()) {
      EXPECT_EQ(f.t.text("korvo-theme-sides-" + c.sides_of), c.sides);
    }
  }
}

TEST(AppearancesPage, UnknownThemeDrawsTheBarAndAClickUsesTheTheme) {
  settings::Settings start;
  // In the dark scheme the dark side is both the one stored and the one in effect. The click
  // therefore changes theme_dark and also asks the daemon to use the theme.
  start.color_scheme = ColorScheme::Dark;
  PageFixture f(start);
  f.api.answer_result("theme.list", kFourThemes);
  f.api.answer_result("theme.use", "null");
  ASSERT_TRUE(f.listed());
  f.t.click("korvo-theme-high-contrast");
  // The setting changes within the click, so it is checked at once; the request travels to the
  // daemon separately and is awaited below.
  EXPECT_EQ(f.view().settings.theme_dark, "high-contrast");
  ASSERT_TRUE(f.settle_until([&] {
    for (const auto& line : f.api.lines()) {
      // Both words must stand in the same line, or the theme's id in some other message could pass
      // for the request.
      if (line.find("theme.use") != std::string::npos &&
          line.find("high-contrast") != std::string::npos)
        return true;
    }
    return false;
  }));
}

TEST(AppearancesPage, TheSelectedSchemeClickedAgainSavesNothing) {
  settings::Settings start;
  start.color_scheme = ColorScheme::Light;
  PageFixture f(start);
  f.t.click("korvo-color-scheme-dark");
  EXPECT_EQ(f.view().settings.color_scheme, ColorScheme::Dark);
  const std::string saved = f.settings_file();
  ASSERT_FALSE(saved.empty());
  // Sets the file's time back to the clock's zero, so that even a save of identical bytes would
  // show. Comparing the content alone would miss it.
  std::filesystem::last_write_time(f.config.path() / "settings.json",
                                   std::filesystem::file_time_type{});
  f.t.click("korvo-color-scheme-dark");
  EXPECT_EQ(f.settings_file(), saved);
  EXPECT_EQ(std::filesystem::last_write_time(f.config.path() / "settings.json"),
            std::filesystem::file_time_type{});
  EXPECT_EQ(f.shared.get().color_scheme, ColorScheme::Dark);
}

TEST(FontPicker, OpensClosesSwitchesAndEscapesBeforeTheWindow) {
  PageFixture f;
  f.t.click("korvo-font-ui-pick");
  EXPECT_EQ(f.view().open_picker, FontSlot::Interface);
  ASSERT_TRUE(f.t.bounds("korvo-font-picker"));
  f.t.click("korvo-font-ui-pick");
  EXPECT_FALSE(f.view().open_picker);
  f.t.click("korvo-font-ui-pick");
  // The interface list drops over the terminal row, so its button is reached by its handler.
  (*f.page)->toggle_font_picker(FontSlot::Terminal);
  f.t.draw();
  EXPECT_EQ(f.view().open_picker, FontSlot::Terminal);
  // The terminal list drops below its row: the interface button above stays in reach.
  f.t.click("korvo-font-ui-pick");
  EXPECT_EQ(f.view().open_picker, FontSlot::Interface);
  (*f.page)->toggle_font_picker(FontSlot::Terminal);
  f.t.draw();
  EXPECT_EQ(f.view().open_picker, FontSlot::Terminal);
  f.t.key("escape");
  f.t.draw();
  EXPECT_FALSE(f.view().open_picker);
  EXPECT_EQ(f.t.close_calls(), 0);
  // The page puts off closing its window until after the key event, so the pending events must run
  // before the calls are counted. The first Escape was spent on the picker.
  f.t.key("escape");
  QCoreApplication::processEvents();
  EXPECT_EQ(f.t.close_calls(), 1);
}

TEST(FontPicker, ListsSystemOnceAndAPressOutsideClosesItWithoutScrollingThePage) {
  PageFixture f;
  f.t.click("korvo-font-ui-pick");
  ASSERT_TRUE(f.t.bounds("korvo-font-option-System"));
  ASSERT_TRUE(f.t.bounds("korvo-font-option-Arimo"));
  // "System" from the system and the entry for the system's font are one row.
  EXPECT_EQ(std::ranges::count(f.view().font_families, std::string("System")), 1);
  const QRectF page = *f.t.bounds("korvo-theme-list");
  const QRectF first = *f.t.bounds("korvo-color-scheme-device");
  // The wheel turns over the page near its bottom edge while the picker is open. The backdrop
  // swallows it, so the first section must keep its y.
  f.t.scroll_at(QPointF(page.center().x(), page.bottom() - 10), QPointF(0, -200));
  f.t.draw();
  EXPECT_EQ(f.t.bounds("korvo-color-scheme-device")->y(), first.y());
  // The corner is clear of the picker and of both family buttons, so the press counts as one
  // outside.
  f.t.click_at(QPointF(page.right() - 4, page.bottom() - 4));
  EXPECT_FALSE(f.view().open_picker);
}

TEST(FontPicker, PickingSystemUnsetsTheInterfaceFont) {
  settings::Settings start;
  start.ui_font = "Arimo";
  PageFixture f(start);
  f.t.click("korvo-font-ui-pick");
  f.t.click("korvo-font-option-System");
  EXPECT_FALSE(f.view().settings.ui_font);
  EXPECT_FALSE(f.view().open_picker);
  // Checked first because a missing file would also contain no "Arimo" and pass the next line.
  ASSERT_FALSE(f.settings_file().empty());
  EXPECT_EQ(f.settings_file().find("Arimo"), std::string::npos);
}

TEST(FontPicker, PlacementFollowsTheRoomAroundTheButton) {
  const struct {
    ButtonBounds button;
    float window_height;
    bool upwards;
    // `y` is the picker's edge next to the button, 4 px away from it: its top when it opens
    // downwards, its bottom when upwards. In the first case that is 476 - 4 = 472, in the second
    // 404 + 24 + 4 = 432.
    float y, max_height, width;
  } cases[] = {
      // 100 px between the button's bottom and the window's: 88 below, more above.
      {{20, 476, 200, 24}, 600, true, 472, 300, 240},
      // 172 px or more: downwards.
      {{20, 404, 300, 24}, 600, false, 432, 160, 300},
      // Little room either way: never shorter than 80.
      {{20, 40, 200, 24}, 120, false, 68, 80, 240},
      // Room everywhere: never taller than 300.
      {{20, 100, 200, 24}, 1200, false, 128, 300, 240},
  };
  for (const auto& c : cases) {
    // The usable room is 12 px less than the distance to the window's edge. The second case has
    // 600 - 428 - 12 = 160 below, just enough to stay downwards. The third has 120 - 64 - 12 = 44
    // below and 28 above, so it stays downwards and gets the minimum of 80. A width under 240 is
    // raised to 240, while the button of 300 keeps its own.
    const PickerPlacement p = place_font_picker(c.button, c.window_height);
    EXPECT_EQ(p.upwards, c.upwards) << c.button.y;
    EXPECT_EQ(p.y, c.y) << c.button.y;
    EXPECT_EQ(p.max_height, c.max_height) << c.button.y;
    EXPECT_EQ(p.width, c.width) << c.button.y;
    EXPECT_EQ(p.x, c.button.x);
  }
}

TEST(FontPicker, DrawnPickerStaysInsideTheWindow) {
  PageFixture f;
  f.t.click("korvo-font-term-pick");
  const QRectF picker = *f.t.bounds("korvo-font-picker");
  EXPECT_GE(picker.width(), kPickerMinWidth);
  // Half a pixel of tolerance on both edges allows for rounding in the layout; 600 is the height
  // of the fixture's window.
  EXPECT_GE(picker.top(), kPickerWindowMargin - 0.5);
  EXPECT_LE(picker.bottom(), 600 - kPickerWindowMargin + 0.5);
}

TEST(FontSizes, StepsStayInRange) {
  const struct {
    // 32 and 9 are the ends of the range and stay put. A stored 40 lies above it: one step down
    // gives 32, not 39, because the result is brought back into the range.
    float stored;
    const char* button;
    float after;
  } cases[] = {{32, "korvo-font-ui-larger", 32}, {9, "korvo-font-ui-smaller", 9},
               {40, "korvo-font-ui-smaller", 32}, {13, "korvo-font-ui-larger", 14}};
  for (const auto& c : cases) {
    settings::Settings start;
    start.ui_font_size = c.stored;
    PageFixture f(start);
    f.t.click(c.button);
    EXPECT_EQ(f.view().settings.ui_font_size, c.after) << c.stored << c.button;
    // The label shows the size as a whole number, and it must already be redrawn after the click.
    EXPECT_EQ(f.t.text("korvo-font-ui-size"), std::to_string(static_cast<int>(c.after)));
  }
}

TEST(AppearancesPage, AsksForTheFamiliesOnceOverAHundredFrames) {
  PageFixture f;
  // 100 rounds of 100 ms are 10 s of page time with a frame requested in each, so a family request
  // tied to the refresh or to drawing would raise the count above the one made at opening.
  for (int i = 0; i < 100; ++i) {
    f.t.advance(kRefreshPeriod);
    f.t.window().request_frame();
    f.t.draw();
  }
  EXPECT_EQ(f.family_asks, 1);
}

TEST(ThemeRefresh, AMachineListsEveryFiveSecondsThisComputerEverySecond) {
  for (const auto interval : {kThemeListInterval, kMachineThemeListInterval}) {
    testing::ViewFixture f;
    f.view->theme_list_interval = interval;
    f.api.answer_result("theme.list", listing({{"noir", "dark"}}, "noir"));
    // This first refresh sends the request at second 0, which is included in the counts below.
    ASSERT_TRUE(f.refresh_and_settle());
    for (int step = 0; step < 100; ++step) {  // 10 s
      f.clock.advance(kRefreshPeriod);
      // Waiting for the answer at every step keeps a slow reply from delaying the next request and
      // changing the count.
      ASSERT_TRUE(f.refresh_and_settle());
    }
    // Every second from 0 to 10 makes 11 requests; every five seconds, at 0, 5 and 10, makes 3.
    EXPECT_EQ(f.count("theme.list"), interval == kThemeListInterval ? 11u : 3u);
  }
}

}  // namespace
}  // namespace korvo::gui::appearances
