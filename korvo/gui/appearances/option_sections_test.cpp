// korvo/gui/appearances/option_sections_test.cpp — the TRANSPARENCY, WINDOW and TERMINAL sections
// in a headless window: the Custom blocks, the value texts, slider drags and their release, the
// light theme's opacity row, and the switches that reach the shared copy and settings.json.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "korvo/gui/appearances/appearances_page.h"
#include "korvo/gui/appearances/option_values.h"
#include "korvo/gui/style/slider.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/style.h"
#include "korvo_ui/window.h"
#include "testing/temp_dir.h"

namespace korvo::gui::appearances {
namespace {

using style::slider_zone_id;

// The page without a daemon, tall enough to show every section.
struct OptionsFixture {
  // The page gets a copy of `shared`, and the tests read the page's changes back through the
  // fixture's own, so the copies must refer to one set of settings.
  explicit OptionsFixture(settings::Settings start = {}) : shared(std::move(start)) {
    AppearancesInputs in{.config_dir = config.path(),
                         .shared_settings = shared,
                         .daemon_target = {},
                         .theme_list_interval = kThemeListInterval,
                         .window_is_dark = {},
                         .font_families = {}};
    page.emplace(korvo_ui::Entity<AppearancesPage>::create(t.app(), t.app(), t.window(), std::move(in)));
    t.set_root(*page);
    // Started once it is the window's root, then drawn once, so that ids, bounds and texts can be
    // looked up as soon as the fixture exists.
    AppearancesPage::start(*page);
    t.draw();
  }
  AppearancesView& view() { return (*page)->view(); }
  // An element left out of the last drawn tree has no bounds, which is how the tests tell a hidden
  // Custom block.
  bool shown(std::string_view id) { return t.bounds(id).has_value(); }
  // The raw text, for checking that nothing was written. A missing file gives an empty string.
  std::string settings_file() const {
    std::ifstream in(config.path() / "settings.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads the file anew, so it proves a save and not just a change in memory.
  settings::Settings saved() const { return settings::Settings::load(config.path()); }
  // A click, then the work it deferred (a slider's save).
  void click(std::string_view id) {
    t.click(id);
    // Runs the deferred save before the redraw, so both the file and the painted texts are up to
    // date when this returns.
    QCoreApplication::processEvents();
    t.draw();
  }
  void release_at(QPointF at) {
    t.mouse_up_at(at);
    QCoreApplication::processEvents();
    t.draw();
  }

  // Members are destroyed in reverse order: the page goes first, then the window, the shared
  // settings and the directory they were saved in. `page` is an optional because it can be created
  // only once the window exists.
  korvo_testing::TempDir config;
  SharedSettings shared;
  korvo_ui::TestWindow t{QSizeF(640, 1400)};
  std::optional<korvo_ui::Entity<AppearancesPage>> page;
};

settings::Settings with_transparency(float opacity, float blur) {
  settings::Settings s;
  s.opacity = opacity;
  s.blur = blur;
  return s;
}

// The nearest float to 0.15 is about 0.150000006, so a plain multiplication by 100 could print
// stray digits; "15%" is wanted.
TEST(OptionValues, TextsShowNoDigitsOfTheFloatsError) {
  const struct { float fraction; std::string_view text; } kPercents[] = {
      {0.5f, "50%"}, {1, "100%"}, {0.025f, "2.5%"}, {0.15f, "15%"}, {0.95f, "95%"},
      {0.35f, "35%"}, {0.12345f, "12.345%"}, {0, "0%"}};
  for (const auto& c : kPercents) {
    SCOPED_TRACE(c.fraction);
    EXPECT_EQ(percent_text(c.fraction), c.text);
  }
  EXPECT_EQ(pixels_text(8), "8px");
  EXPECT_EQ(pixels_text(0), "0px");
  EXPECT_EQ(pixels_text(12.5f), "12.5px");
}

TEST(OptionSections, CustomRevealsTheRowsAndSolidHidesThem) {
  OptionsFixture f(with_transparency(0.15f, 1));  // Translucent: no rows
  EXPECT_FALSE(f.shown("korvo-opacity"));
  f.click("korvo-transparency-custom");
  ASSERT_TRUE(f.shown("korvo-opacity"));
  EXPECT_TRUE(f.shown("korvo-blur"));
  EXPECT_EQ(f.t.text("korvo-opacity-value"), "15%");
  EXPECT_EQ(f.t.text("korvo-blur-value"), "100%");
  EXPECT_FALSE(std::filesystem::exists(f.config.path() / "settings.json"));  // Custom saves nothing
  f.click("korvo-transparency-solid");
  EXPECT_FALSE(f.shown("korvo-opacity"));
  // Solid is stored as opacity 1 with blur 0, and one click must reach both the file and the
  // shared copy.
  EXPECT_EQ(f.saved().opacity, 1.0f);
  EXPECT_EQ(f.saved().blur, 0.0f);
  EXPECT_EQ(f.shared.get().opacity, 1.0f);

  // A second fixture with a directory and window of its own, so nothing carries over from the
  // clicks above.
  OptionsFixture stored(with_transparency(0.5f, 0.16f));  // no preset: Custom at once
  EXPECT_EQ(stored.t.text("korvo-opacity-value"), "50%");
  EXPECT_EQ(stored.t.text("korvo-blur-value"), "16%");
}

TEST(OptionSections, CornersCustomShowsTheRadiusAndItsSteppers) {
  OptionsFixture f;
  EXPECT_FALSE(f.shown("korvo-radius"));
  f.click("korvo-corners-square");
  EXPECT_EQ(f.saved().corner_radius, 0.0f);
  EXPECT_EQ(f.shared.get().corner_radius, 0.0f);
  f.click("korvo-corners-custom");
  ASSERT_TRUE(f.shown("korvo-radius"));
  // Square left the radius at 0 and Custom does not change it, so the slider opens at the stored
  // value.
  EXPECT_EQ(f.t.text("korvo-radius-value"), "0px");
  f.click("korvo-radius-larger");
  EXPECT_EQ(f.t.text("korvo-radius-value"), "1px");
  EXPECT_EQ(f.saved().corner_radius, 1.0f);
  f.click("korvo-corners-rounded");
  EXPECT_FALSE(f.shown("korvo-radius"));
  EXPECT_EQ(f.saved().corner_radius, 8.0f);
}

// A drag applies at once; only a release over the slider writes the file.
TEST(OptionSections, ADragReleasedOutsideTheSliderIsAppliedButNotSaved) {
  // A radius of 3 matches no preset, so the rows show from the start. The click on Custom is still
  // needed: the drag ends on 8, the radius of Rounded, and without the mark the slider would
  // disappear.
  settings::Settings start;
  start.corner_radius = 3;
  OptionsFixture f(start);
  f.click("korvo-corners-custom");  // the rows stay while the drag passes a preset's value
  f.click("korvo-radius-larger");  // 4, saved
  const std::string before = f.settings_file();
  // Without a saved file the later comparison would be between two empty strings and prove
  // nothing.
  ASSERT_FALSE(before.empty());

  f.t.mouse_down_at(f.t.center_of(slider_zone_id("korvo-radius", 2)));
  for (const int zone : {4, 7, 10}) {
    f.t.mouse_move_to(f.t.center_of(slider_zone_id("korvo-radius", zone)), korvo_ui::MouseButton::Left);
    f.t.draw();
  }
  // Let go over a checkbox in another section. The unchanged file also shows that the box did not
  // toggle, since a toggle would have been saved.
  f.release_at(f.t.center_of("korvo-terminal-top-spacing"));
  EXPECT_EQ(f.shared.get().corner_radius, 8.0f);  // zone 10: 8.4 rounded
  EXPECT_EQ(f.t.text("korvo-radius-value"), "8px");
  EXPECT_EQ(f.settings_file(), before);

  f.t.mouse_down_at(f.t.center_of(slider_zone_id("korvo-radius", 10)));
  f.t.mouse_move_to(f.t.center_of(slider_zone_id("korvo-radius", 19)), korvo_ui::MouseButton::Left);
  f.release_at(f.t.center_of(slider_zone_id("korvo-radius", 19)));
  // The values fit twenty zones over a range of 16, each read at its middle: zone 19 gives 19.5 /
  // 20 * 16 = 15.6, rounded to 16, and zone 15 gives 12.4, rounded to 12.
  EXPECT_EQ(f.saved().corner_radius, 16.0f);

  f.click(slider_zone_id("korvo-radius", 15));  // a click on a zone stores its radius too
  EXPECT_EQ(f.saved().corner_radius, 12.0f);
}

TEST(OptionSections, ALightThemeLeavesTheOpacityRowDimAndInert) {
  OptionsFixture f(with_transparency(0.5f, 0.5f));
  // The theme is written straight into the view, so notify and a draw must follow before the page
  // shows it.
  f.view().theme.window_bg = style::Rgba{0.95f, 0.95f, 0.95f, 1};
  f.view().theme.fg = style::Rgba{0.1f, 0.1f, 0.1f, 1};
  ASSERT_TRUE(style::is_light_theme(f.view().theme));
  f.view().notify();
  f.t.draw();
  EXPECT_EQ(f.t.text("korvo-opacity-value"), "100%");
  const korvo_ui::Style* row = f.t.window().painted_style_of("korvo-opacity-row");
  ASSERT_NE(row, nullptr);
  EXPECT_FLOAT_EQ(row->opacity_factor, 0.4f);

  // Tries every way to change the value: both steppers, a press, a drag and a release over the
  // slider, which would normally save.
  f.click("korvo-opacity-smaller");
  f.click("korvo-opacity-larger");
  f.t.mouse_down_at(f.t.center_of(slider_zone_id("korvo-opacity", 3)));
  f.t.mouse_move_to(f.t.center_of(slider_zone_id("korvo-opacity", 5)), korvo_ui::MouseButton::Left);
  f.release_at(f.t.center_of(slider_zone_id("korvo-opacity", 5)));
  EXPECT_EQ(f.view().settings.opacity, 0.5f);
  EXPECT_EQ(f.shared.get().opacity, 0.5f);
  EXPECT_FALSE(std::filesystem::exists(f.config.path() / "settings.json"));

  f.click("korvo-blur-larger");  // blur still works
  // One step of 0.05 up from 0.5. This save writes all the settings, so the next line checks that
  // the opacity stored is still 0.5 and not the 100% on show.
  EXPECT_FLOAT_EQ(f.saved().blur, 0.55f);
  EXPECT_EQ(f.saved().opacity, 0.5f);
}

TEST(OptionSections, SwitchesAndPaneStyleReachTheSharedCopyAndTheFile) {
  struct Case {
    const char* control;
    bool settings::Settings::*field;
  } cases[] = {
      {"korvo-cursor-blink", &settings::Settings::cursor_blink},
      {"korvo-terminal-top-spacing", &settings::Settings::terminal_top_spacing},
      {"korvo-local-terminal-top-spacing", &settings::Settings::local_terminal_top_spacing},
  };
  // A new fixture for each switch, so that each starts from the defaults and one click cannot hide
  // the effect of another. The expected value is the opposite of what was read, whatever the
  // default is.
  for (const Case& c : cases) {
    OptionsFixture f;
    const bool was = f.view().settings.*c.field;
    f.click(c.control);
    EXPECT_EQ(f.shared.get().*c.field, !was) << c.control;
    EXPECT_EQ(f.saved().*c.field, !was) << c.control;
  }
  // Compact comes first so that the click on Comfortable has something to change back, whichever
  // style is the default.
  OptionsFixture f;
  f.click("korvo-pane-style-compact");
  EXPECT_FALSE(f.shared.get().pane_gaps);
  EXPECT_FALSE(f.saved().pane_gaps);
  f.click("korvo-pane-style-comfortable");
  EXPECT_TRUE(f.shared.get().pane_gaps);
  EXPECT_TRUE(f.saved().pane_gaps);
}

}  // namespace
}  // namespace korvo::gui::appearances
