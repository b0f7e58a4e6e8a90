/*
 * These tests drive an AppearancesView through ViewFixture and check three places where an edit
 * can land: the shared settings, settings.json as jq reads it, and the request lines the scripted
 * daemon received. Each test or table case builds its own fixture, so files, requests and redraw
 * counts start empty. The published corner radius and energy flag belong to the process instead,
 * so the tests that apply settings publish the defaults again at the end. Tests that read the
 * saved file are skipped without jq.
 */
#include "korvo/gui/appearances/appearances_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "korvo/gui/appearances/appearances_test_support.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/process_appearance.h"

namespace korvo::gui::appearances {
namespace {

using testing::listing;
using testing::ViewFixture;

TEST(AppearancesView, OpensOnTheSharedCopyWithSortedFontListsAndAnImmediateFetch) {
  settings::Settings start;
  start.terminal_font = "Ioskeley Mono Term";
  start.pane_gaps = true;
  // "Arimo" appears twice to show that repeats are dropped, and "Ab" with "Abc" shows that the
  // shorter of two names with a common prefix comes first.
  ViewFixture f(start, {"Zed Mono", "Arimo", "Fira Code", "Arimo", "Ab", "Abc"});
  const AppearancesView& v = *f.view;
  EXPECT_EQ(v.settings, start);
  EXPECT_EQ(v.font_families,
            (std::vector<std::string>{"Ab", "Abc", "Arimo", "Fira Code", "Zed Mono"}));
  // The terminal font joins the monospace list when the system does not report it.
  EXPECT_EQ(v.mono_families,
            (std::vector<std::string>{"Fira Code", "Ioskeley Mono Term", "Zed Mono"}));
  // The fake clock has not moved, so the comparison can be exact.
  EXPECT_EQ(v.last_fetch, f.clock.now() - kOpeningFetchLead);
  EXPECT_EQ(v.theme, style::default_theme());
  EXPECT_FALSE(v.fetch_in_flight());
  EXPECT_TRUE(v.daemon_themes.empty());
  EXPECT_FALSE(v.open_picker.has_value());
}

TEST(Apply, PublishesTheCornerRadiusAndEnergyFlagByTheSharedRule) {
  // A radius of 40 is published as 16, or as 0 in energy mode; NaN becomes 8, and 5 passes
  // unchanged.
  const struct {
    float corner_radius;
    bool energy_mode;
    float published;
  } kCases[] = {{40, false, 16}, {40, true, 0}, {NAN, false, 8}, {5, false, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.corner_radius);
    // A new fixture starts `redraws` at 0, so the check below means exactly one redraw for one
    // `apply`.
    ViewFixture f;
    f.view->settings.corner_radius = c.corner_radius;
    f.view->settings.energy_mode = c.energy_mode;
    f.view->apply();
    EXPECT_EQ(style::corner_radius(), c.published);
    EXPECT_EQ(style::ui_energy_mode(), c.energy_mode);
    EXPECT_EQ(f.redraws, 1);
  }
  // Both values outlive the fixture; without this, later tests in the process would start from the
  // last case's values.
  style::publish_energy_mode(settings::Settings{});
}

// A main window that saved between two refresh steps of the appearances window kept its change:
// only what this window edited since it last took the shared copy reaches that copy.
TEST(Apply, KeepsAFieldAnotherWindowChangedSinceTheLastSync) {
  ViewFixture f;
  // These writes go to the shared cell after the view took its copy, as another window's would.
  // The view's `settings` and `synced` still agree on both fields, so the merge sees no edit of
  // its own there, while `opacity` differs and is carried over.
  f.shared.borrow_mut()->pane_gaps = true;
  f.shared.borrow_mut()->github_pinned = {"o/r"};
  f.view->settings.opacity = 0.7f;
  f.view->apply();
  const settings::Settings shared = f.shared.get();
  EXPECT_TRUE(shared.pane_gaps);
  EXPECT_EQ(shared.github_pinned, (std::vector<std::string>{"o/r"}));
  EXPECT_EQ(shared.opacity, 0.7f);
  // The merged result also comes back to the view, so its own copy now has `pane_gaps` set.
  EXPECT_EQ(f.view->settings, shared);
  // Publishing writes nothing to disk.
  EXPECT_FALSE(std::filesystem::exists(f.config.path() / "settings.json"));
  style::publish_energy_mode(settings::Settings{});
}

TEST(PickFont, StoresTheFamilyClosesThePickerPublishesAndSaves) {
  if (!testing::has_jq()) GTEST_SKIP() << "jq is not installed";
  // The slot that is not picked expects the default settings' value: "Arimo" for the interface,
  // "Ioskeley Mono Term" for the terminal. "System" has its special meaning only for the
  // interface; the terminal stores it as an ordinary name.
  const struct {
    const char* name;
    FontSlot slot;
    std::string_view family;
    std::optional<std::string> ui_font;
    std::string terminal_font;
    std::string saved_ui_font, saved_terminal_font;
  } kCases[] = {
      {"System for the interface means the system's font", FontSlot::Interface, "System",
       std::nullopt, "Ioskeley Mono Term", "null", R"("Ioskeley Mono Term")"},
      {"a family for the interface", FontSlot::Interface, "Fira Sans", "Fira Sans",
       "Ioskeley Mono Term", R"("Fira Sans")", R"("Ioskeley Mono Term")"},
      {"a family named System for the terminal is kept", FontSlot::Terminal, "System", "Arimo",
       "System", R"("Arimo")", R"("System")"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ViewFixture f;
    // The picker is opened first so that the later check proves `pick_font` closed it.
    f.view->open_picker = c.slot;
    f.view->pick_font(c.family, c.slot);
    EXPECT_EQ(f.view->settings.ui_font, c.ui_font);
    EXPECT_EQ(f.view->settings.terminal_font, c.terminal_font);
    EXPECT_FALSE(f.view->open_picker.has_value());
    EXPECT_EQ(f.shared.get(), f.view->settings);
    // jq prints null for a null value and for an absent key alike, so the first case accepts
    // either form in the file.
    EXPECT_EQ(f.saved(".ui_font"), c.saved_ui_font);
    EXPECT_EQ(f.saved(".terminal_font"), c.saved_terminal_font);
  }
  style::publish_energy_mode(settings::Settings{});
}

TEST(SetColorSchemeChoice, StoresTheSideAndAsksTheDaemonOnlyForTheSideInEffect) {
  if (!testing::has_jq()) GTEST_SKIP() << "jq is not installed";
  using settings::ColorScheme;
  // `sent` is true when the stored side is also the side in effect. Under Device with a dark
  // window, "sky" is light and goes to `theme_light`, but dark is in effect, so nothing is sent.
  // Under Dark the window's appearance does not matter: "sky" is stored as `theme_dark` and sent.
  const struct {
    const char* name;
    ColorScheme scheme;
    bool window_dark;
    std::string id;
    const char* stored_key;
    bool sent;
  } kCases[] = {
      {"device, light window, a dark theme", ColorScheme::Device, false, "nord", "theme_dark",
       false},
      {"device, dark window, a dark theme", ColorScheme::Device, true, "nord", "theme_dark", true},
      {"device, dark window, a light theme", ColorScheme::Device, true, "sky", "theme_light",
       false},
      {"device, light window, a light theme", ColorScheme::Device, false, "sky", "theme_light",
       true},
      {"device, another appearance takes the side in effect", ColorScheme::Device, true, "term",
       "theme_dark", true},
      {"device, an unlisted id takes the side in effect", ColorScheme::Device, false, "gone",
       "theme_light", true},
      {"dark, a light theme", ColorScheme::Dark, false, "sky", "theme_dark", true},
      {"light, a dark theme", ColorScheme::Light, true, "nord", "theme_light", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    settings::Settings start;
    start.color_scheme = c.scheme;
    ViewFixture f(start);
    f.window_dark = c.window_dark;
    f.api.answer_result("theme.list", listing({{"nord", "dark"}, {"sky", "light"}}, "nord"));
    // The list is filled in directly, so the choice can look up an appearance before any request
    // has run. "term" is neither dark nor light and "gone" is not listed; both take the side in
    // effect.
    f.view->daemon_themes = {{.id = "nord", .appearance = "dark"},
                             {.id = "sky", .appearance = "light"},
                             {.id = "term", .appearance = "terminal"}};
    set_color_scheme_choice(*f.view, c.id);

    const bool dark_side = std::string_view(c.stored_key) == "theme_dark";
    EXPECT_EQ(dark_side ? f.view->settings.theme_dark : f.view->settings.theme_light, c.id);
    // A choice writes one side only; the other must still be unset.
    EXPECT_EQ(dark_side ? f.view->settings.theme_light : f.view->settings.theme_dark, std::nullopt);
    EXPECT_EQ(f.shared.get(), f.view->settings);
    EXPECT_EQ(f.saved(std::string(".") + c.stored_key), "\"" + c.id + "\"");
    EXPECT_GE(f.redraws, 1);

    // The chosen id waits in `theme_requests` until a refresh step starts its worker, so the
    // daemon's lines are read only after settling.
    ASSERT_TRUE(f.refresh_and_settle());
    if (c.sent) {
      // Comparing the whole list fixes the order and rules out a second theme.list.
      EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.use", "theme.list"}));
      EXPECT_EQ(f.api.lines()[0],
                R"({"id":"1","method":"theme.use","params":{"id":")" + c.id + R"("}})");
    } else {
      // The one request left is the opening list, due at once because `last_fetch` starts 11 s in
      // the past.
      EXPECT_EQ(f.methods(), (std::vector<std::string>{"theme.list"}));
    }
  }
  style::publish_energy_mode(settings::Settings{});
}

}  // namespace
}  // namespace korvo::gui::appearances
