// korvo/gui/style/appearance_handlers_test.cpp — the appearances window's steps and choices as
// tables, the light-theme rule that leaves everything alone, and the sidebar drag's start width.
#include "korvo/gui/style/appearance_handlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "korvo/gui/style/slider.h"
#include "korvo/gui/style/style_test_support.h"
#include "testing/temp_dir.h"

namespace korvo::gui::style {
namespace {

using internal::kNaN;

// The rules share one signature, so a table of function pointers can run them all. The rows pair
// steps that hit a bound with inputs already out of range or not finite. The comparison is
// approximate because 0.05 has no exact float form.
TEST(AppearanceSteps, ValueRules) {
  struct Case {
    float (*rule)(float);
    float in, out;
  } cases[] = {
      {opacity_larger, 0.98f, 1}, {opacity_smaller, 0.02f, 0},    {opacity_smaller, 1.5f, 0.95f},
      {opacity_larger, 1.5f, 1},  {opacity_smaller, kNaN, 0.95f}, {opacity_larger, -3, 0.05f},
      {blur_larger, 0.98f, 1},    {blur_smaller, 0.02f, 0},       {blur_larger, 4, 1},
      {radius_smaller, 0, 0},     {radius_smaller, 0.5f, 0},      {radius_larger, 15.5f, 16},
      {radius_larger, 40, 16},    {radius_smaller, kNaN, 7},      {radius_larger, INFINITY, 9},
  };
  for (const auto& k : cases) EXPECT_FLOAT_EQ(k.rule(k.in), k.out) << k.in;

  // Shows that the clamp follows the step: 40 − 1 = 39 comes back as 32, and 8 + 1 is accepted as
  // 9.
  struct FontCase {
    float in;
    int delta;
    float out;
  } fonts[] = {{32, 1, 32}, {8, 1, 9}, {9, -1, 9}, {40, -1, 32}, {13, 1, 14}};
  for (const auto& k : fonts) EXPECT_FLOAT_EQ(font_size_step(k.in, k.delta), k.out) << k.in;
}

// The window's side of the handlers: a settings copy that saves to a folder, and counters.
struct FakeEdits : AppearanceEdits {
  // Each instance has its own folder, so a settings file found there was written by that instance.
  korvo_testing::TempDir dir;
  settings::Settings copy;
  // The slider test drags opacity with this theme unchanged and expects it to move, so the default
  // must not count as light.
  Theme edited_theme = default_theme();
  int applied = 0, saved = 0, repainted = 0;

  // Hands out the copy itself, so a test sees a handler's change without any save.
  settings::Settings& edited() override { return copy; }
  const Theme& theme() const override { return edited_theme; }
  void apply() override { ++applied; }
  // Writes a real file besides counting, which lets tests check that it exists and load the value
  // back.
  void save() override {
    ++saved;
    settings::Settings::save(copy, dir.path());
  }
  void repaint() override { ++repainted; }
  bool file_written() const { return std::filesystem::exists(dir.path() / "settings.json"); }
};

TEST(AppearanceSteps, OpacityOnALightThemeChangesNothingAndWritesNoFile) {
  FakeEdits edits;
  edits.edited_theme.window_bg = Rgba{0.95f, 0.95f, 0.95f, 1};
  edits.edited_theme.fg = Rgba{0.1f, 0.1f, 0.1f, 1};
  // Without this check, the unchanged opacity below could not be put down to the light theme.
  ASSERT_TRUE(is_light_theme(edits.edited_theme));
  edits.copy.opacity = 0.5f;
  on_appearance_step(AppearanceStep::OpacitySmaller, edits);
  on_appearance_step(AppearanceStep::OpacityLarger, edits);
  EXPECT_FLOAT_EQ(edits.copy.opacity, 0.5f);
  // The counters only go up, so a sum of 0 means that none of the three was called.
  EXPECT_EQ(edits.applied + edits.saved + edits.repainted, 0);
  EXPECT_FALSE(edits.file_written());

  // A dark theme (and equal luminances) takes the step, publishes and saves it.
  edits.edited_theme.window_bg = edits.edited_theme.fg;
  // Background and text now have the same colour, the boundary case, which does not count as
  // light; the step then takes 0.5 to 0.55.
  EXPECT_FALSE(is_light_theme(edits.edited_theme));
  on_appearance_step(AppearanceStep::OpacityLarger, edits);
  EXPECT_FLOAT_EQ(edits.copy.opacity, 0.55f);
  EXPECT_EQ(edits.applied, 1);
  EXPECT_TRUE(edits.file_written());
}

TEST(AppearanceSteps, FontRowsChangeTheirOwnSize) {
  FakeEdits edits;
  edits.copy.ui_font_size = 13;
  edits.copy.terminal_font_size = 32;
  on_appearance_step(AppearanceStep::FontLarger, edits, FontRow::Interface);
  // Already at the upper bound of 32, so the size stays put; the interface size next to it shows
  // that the rows do not mix.
  on_appearance_step(AppearanceStep::FontLarger, edits, FontRow::Terminal);
  EXPECT_FLOAT_EQ(edits.copy.ui_font_size, 14);
  EXPECT_FLOAT_EQ(edits.copy.terminal_font_size, 32);
  EXPECT_EQ(edits.saved, 2);  // a step at its bound still saves
}

TEST(AppearanceChoices, SwitchesCornersPaneStyleAndScheme) {
  FakeEdits edits;
  // Remembered rather than assumed, so the test holds whichever way the setting starts.
  const bool blink = edits.copy.cursor_blink;
  on_appearance_switch(AppearanceSwitch::CursorBlink, edits);
  EXPECT_EQ(edits.copy.cursor_blink, !blink);

  // The mark lives with the caller, as it does for the window, and is passed to each corner
  // choice.
  bool custom = false;
  edits.copy.corner_radius = 5;
  on_corners_choice(CornersChoice::Custom, edits, custom);
  EXPECT_TRUE(custom);
  EXPECT_FLOAT_EQ(edits.copy.corner_radius, 5);  // Custom keeps the stored radius
  // The one save is the cursor switch above; choosing Custom added only a repaint.
  EXPECT_EQ(edits.saved, 1);
  EXPECT_EQ(edits.repainted, 1);
  on_corners_choice(CornersChoice::Square, edits, custom);
  EXPECT_FALSE(custom);
  EXPECT_FLOAT_EQ(edits.copy.corner_radius, 0);
  on_corners_choice(CornersChoice::Rounded, edits, custom);
  EXPECT_FLOAT_EQ(edits.copy.corner_radius, 8);

  on_pane_style_choice(PaneStyleChoice::Comfortable, edits);
  EXPECT_TRUE(edits.copy.pane_gaps);
  on_pane_style_choice(PaneStyleChoice::Compact, edits);
  EXPECT_FALSE(edits.copy.pane_gaps);

  // The sum of all three counters is taken before the repeated choice, so a stray repaint would
  // show as well as a save.
  const int before = edits.applied + edits.saved + edits.repainted;
  on_color_scheme_choice(edits.copy.color_scheme, edits);  // the stored one: nothing at all
  EXPECT_EQ(edits.applied + edits.saved + edits.repainted, before);
  on_color_scheme_choice(settings::ColorScheme::Light, edits);
  EXPECT_EQ(edits.copy.color_scheme, settings::ColorScheme::Light);
  // One save each for the cursor switch, Square, Rounded, Comfortable, Compact and the changed
  // scheme; Custom and the repeated scheme add none.
  EXPECT_EQ(edits.saved, 6);
}

// The rows lie on both sides of the 0.005 tolerance: opacity 0.16 is 0.01 from the Translucent
// preset and gives Custom, while blur 0.004 and radius 8.004 still match theirs.
TEST(AppearanceChoices, SelectedTransparencyAndCorners) {
  struct Case {
    float opacity, blur, radius;
    TransparencyChoice transparency;
    CornersChoice corners;
  } cases[] = {
      {0.15f, 1, 0, TransparencyChoice::Translucent, CornersChoice::Square},
      {0.16f, 1, 8, TransparencyChoice::Custom, CornersChoice::Rounded},
      {1.0f, 0.004f, 8.004f, TransparencyChoice::Solid, CornersChoice::Rounded},
      {kNaN, -1, kNaN, TransparencyChoice::Solid, CornersChoice::Rounded},  // read as 1, 0 and 8
      {0.5f, 0.5f, 0.004f, TransparencyChoice::Custom, CornersChoice::Square},
      {1, 0, 12, TransparencyChoice::Solid, CornersChoice::Custom},
  };
  for (const auto& k : cases) {
    settings::Settings s;
    s.opacity = k.opacity;
    s.blur = k.blur;
    s.corner_radius = k.radius;
    EXPECT_EQ(selected_transparency(s, false), k.transparency) << k.opacity << " " << k.blur;
    EXPECT_EQ(selected_corners(s, false), k.corners) << k.radius;
    // With the mark set, Custom wins even over values that match a preset exactly.
    EXPECT_EQ(selected_transparency(s, true), TransparencyChoice::Custom);
    EXPECT_EQ(selected_corners(s, true), CornersChoice::Custom);
  }
}

TEST(AppearanceChoices, TransparencyPresetsAndCustom) {
  FakeEdits edits;
  bool custom = false;
  edits.copy.opacity = 0.4f;
  edits.copy.blur = 0.3f;
  choose_transparency(TransparencyChoice::Custom, edits, custom);
  EXPECT_TRUE(custom);  // Custom keeps the values and only redraws
  EXPECT_FLOAT_EQ(edits.copy.opacity, 0.4f);
  EXPECT_FLOAT_EQ(edits.copy.blur, 0.3f);
  EXPECT_EQ(edits.saved, 0);
  EXPECT_EQ(edits.repainted, 1);
  choose_transparency(TransparencyChoice::Solid, edits, custom);
  EXPECT_FALSE(custom);
  // Compared exactly, because a preset stores constants and computes nothing.
  EXPECT_EQ(edits.copy.opacity, 1.0f);
  EXPECT_EQ(edits.copy.blur, 0.0f);
  // Closes the circle: what the choice stored must be recognised as that same choice.
  EXPECT_EQ(selected_transparency(edits.copy, custom), TransparencyChoice::Solid);
  choose_transparency(TransparencyChoice::Translucent, edits, custom);
  EXPECT_EQ(edits.copy.opacity, 0.15f);
  EXPECT_EQ(edits.copy.blur, 1.0f);
  // Solid and Translucent save once each; Custom at the start saved nothing.
  EXPECT_EQ(edits.saved, 2);
  EXPECT_TRUE(edits.file_written());
}

// A drag applies the zone's value without saving; the release saves it.
TEST(AppearanceSliders, DragsApplyAndTheReleaseSaves) {
  struct Case {
    AppearanceSlider slider;
    int zone;
    // A member pointer lets each row name the setting it checks, both in the edited copy and in
    // the one loaded from disk.
    float settings::Settings::*field;
    float out;
  } cases[] = {
      {AppearanceSlider::Radius, 10, &settings::Settings::corner_radius, 8},
      {AppearanceSlider::Radius, 0, &settings::Settings::corner_radius, 0},
      {AppearanceSlider::Radius, 19, &settings::Settings::corner_radius, 16},
      {AppearanceSlider::Opacity, 19, &settings::Settings::opacity, 1},
      {AppearanceSlider::Opacity, 0, &settings::Settings::opacity, 0},
      {AppearanceSlider::Blur, 0, &settings::Settings::blur, 0.025f},
      {AppearanceSlider::Blur, 19, &settings::Settings::blur, 1},
  };
  for (const auto& k : cases) {
    // New for each case, so an earlier release cannot leave a file that spoils the check that
    // dragging writes none.
    FakeEdits edits;
    // The table holds zone numbers; slider_zone_value turns one into the position a drag reports.
    on_slider_drag(k.slider, slider_zone_value(k.zone), edits);
    EXPECT_EQ(edits.copy.*k.field, k.out) << k.zone;
    EXPECT_EQ(edits.applied, 1);
    EXPECT_FALSE(edits.file_written());
    commit_slider(k.slider, edits);
    // Loaded from the folder instead of read from the copy, which proves that the release wrote
    // the dragged value.
    EXPECT_EQ(settings::Settings::load(edits.dir.path()).*k.field, k.out);
  }

  FakeEdits light;
  light.edited_theme.window_bg = Rgba{0.95f, 0.95f, 0.95f, 1};
  light.edited_theme.fg = Rgba{0.1f, 0.1f, 0.1f, 1};
  const float stored = light.copy.opacity;
  // Both halves of the gesture must do nothing: a release that ignored the theme would still apply
  // and save.
  on_slider_drag(AppearanceSlider::Opacity, slider_zone_value(3), light);
  commit_slider(AppearanceSlider::Opacity, light);
  EXPECT_EQ(light.copy.opacity, stored);
  EXPECT_EQ(light.applied + light.saved, 0);
  on_slider_drag(AppearanceSlider::Blur, slider_zone_value(9), light);  // blur still works
  // Zone 9 gives (9 + 0.5) / 20 = 0.475, in line with 0.025 for zone 0 in the table; the last zone
  // gives a full 1 instead.
  EXPECT_FLOAT_EQ(light.copy.blur, 0.475f);
}

// An open sidebar is limited by the window: 1200 − 360 = 840 caps a width of 1000. A closed one
// ignores the current width and uses the font size: 13 + 267 = 280, while −400 + 267 is negative
// and is raised to 8.
TEST(SidebarDrag, StartWidth) {
  struct Case {
    bool open;
    float current, window, font, out;
  } cases[] = {
      {true, 300, 500, 13, 180},  // the upper bound (140) is raised to the lower one
      {true, 100, 1200, 13, 180},  {true, 300, 1200, 13, 300},  {true, 1000, 1200, 13, 840},
      {false, 300, 1200, 13, 280}, {false, 300, 1200, -400, 8},
  };
  for (const auto& k : cases) {
    EXPECT_FLOAT_EQ(sidebar_drag_start_width(k.open, k.current, k.window, k.font), k.out)
        << k.current << " " << k.window;
  }
}

}  // namespace
}  // namespace korvo::gui::style
