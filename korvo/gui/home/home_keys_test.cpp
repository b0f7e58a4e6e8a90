// The home page's keys, dropdowns and choices on a window of the test shell.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_test_support.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/home/home_window_test_support.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/home_neighbours.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo/settings.h"
#include "korvo_client/surface.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_client::agents::AgentConfig;
using korvo_client::agents::ModelChoice;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using testing::home_key;
using testing::home_workspace;
using testing::HomePage;
using testing::ShellFixture;
using Items = std::vector<std::string>;

// One agent whose models are labelled m000, m001 and so on. The three digits matter to the filter
// tests: among 150 models "m14" matches m140 to m149 but not m014, which would be m14 without the
// padding.
AgentConfig pi_with_models(std::size_t n) {
  AgentConfig c;
  c.kind = "pi";
  c.label = "Pi";
  for (std::size_t i = 0; i < n; ++i) {
    ModelChoice m;
    m.label = fmt::format("m{:03}", i);
    c.models.push_back(std::move(m));
  }
  return c;
}

// Each case sets the state directly, presses its keys in order and compares everything the keys
// may change, so a key that also touches something it should leave alone fails the case.
TEST(HomeKeys, ChipsDropdownsAndTheFilterFollowTheKeys) {
  const struct {
    const char* name;
    std::optional<DropdownKind> open;  // before the keys
    std::optional<DropdownKind> focused;
    std::vector<korvo_ui::KeyDownEvent> keys;
    std::optional<DropdownKind> want_open;
    std::optional<DropdownKind> want_focused;
    std::string want_query;
    // Cases start with model 2 selected, so those that must not move the selection spell out 2
    // here.
    std::size_t want_model = 0;
    bool want_page_open = true;
  } kCases[] = {
      {"escape closes only the dropdown",
       DropdownKind::Model,
       DropdownKind::Model,
       {home_key("escape")},
       std::nullopt,
       DropdownKind::Model,
       "",
       2},
      {"a second escape leaves Home",
       DropdownKind::Model,
       DropdownKind::Model,
       {home_key("escape"), home_key("escape")},
       std::nullopt,
       DropdownKind::Model,
       "",
       2,
       false},
      {"shift+tab with no chip focuses Effort",
       std::nullopt,
       std::nullopt,
       {home_key("tab", "", false, true)},
       std::nullopt,
       DropdownKind::Effort,
       "",
       2},
      {"tab from Effort leaves the chips",
       std::nullopt,
       DropdownKind::Effort,
       {home_key("tab")},
       std::nullopt,
       std::nullopt,
       "",
       2},
      {"enter on a chip opens it",
       std::nullopt,
       DropdownKind::Model,
       {home_key("enter")},
       DropdownKind::Model,
       DropdownKind::Model,
       "",
       2},
      {"a, b, backspace leave a",
       DropdownKind::Model,
       std::nullopt,
       {home_key("a", "a"), home_key("b", "b"), home_key("backspace")},
       DropdownKind::Model,
       std::nullopt,
       "a",
       2},
      {"two downs then enter wrap past the end",
       DropdownKind::Model,
       std::nullopt,
       {home_key("down"), home_key("down"), home_key("enter")},
       std::nullopt,
       std::nullopt,
       "",
       1},
  };
  // A new page for each case, so no query, focus or selection carries over from the one before.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HomePage page({pi_with_models(3)});
    // The last of the three models, so that moving down wraps: two downs go from 2 to 0 and then
    // to 1, the value the last case expects.
    page.home().models.selected = 2;
    page.home().open_dropdown = c.open;
    page.home().focused = c.focused;
    for (const auto& k : c.keys) page.press(k);
    EXPECT_EQ(page.home().open_dropdown, c.want_open);
    // Focus outlives the dropdown: closing it with Escape leaves the chip focused, and so does
    // leaving the page with the second Escape.
    EXPECT_EQ(page.home().focused, c.want_focused);
    EXPECT_EQ(page.home().query, c.want_query);
    EXPECT_EQ(page.home().models.selected, c.want_model);
    EXPECT_EQ(page.home().open, c.want_page_open);
  }
}

// The prompt is left empty on purpose: the refusal that appears as a notice shows that the chord
// reached the send, without an agent having to start.
TEST(HomeKeys, CtrlShiftEnterInThePromptFieldSends) {
  HomePage page({pi_with_models(1)});
  // Focus is put in the field itself, because the chord has to work while the person is writing
  // and not only when the page receives the key directly.
  page.w.view->pages.get<home::HomeWindow>().home_prompt->focus.focus(page.w.window.window());
  page.w.redraw();
  EXPECT_TRUE(page.w.window.key("ctrl-shift-enter"));
  EXPECT_EQ(page.home().notice, "Write a prompt to send.");
}

TEST(HomeKeys, CtrlKeysInAnOpenDropdownTypeNothingAndDoNotRedraw) {
  HomePage page({pi_with_models(3)});
  page.home().open_dropdown = DropdownKind::Model;
  // Calls home_key_down directly to get at its result, which tells the window whether to redraw.
  auto redraws = [&](const korvo_ui::KeyDownEvent& e) {
    return page.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      return home::home_key_down(v, e, cx, *home_neighbours(v, cx));
    });
  };
  // The third argument holds Control down. The event still carries the text "a", so this fails if
  // the text is looked at before the modifiers.
  EXPECT_FALSE(redraws(home_key("a", "a", true)));
  EXPECT_EQ(page.home().query, "");
  EXPECT_TRUE(redraws(home_key("a", "a")));
  EXPECT_EQ(page.home().query, "a");
}

// The numbers in shown and hidden are positions in the whole list, which is what the row ids are
// made of. The three cases are a list over the cap, one exactly at it, and a long list filtered
// down to ten rows.
TEST(HomeDropdown, ShowsAtMostAHundredRowsKeyedByTheirIndexInTheWholeList) {
  const struct {
    std::size_t models;
    std::string query;
    std::vector<std::size_t> shown;
    std::vector<std::size_t> hidden;
    std::optional<std::string> footer;
  } kCases[] = {
      {150, "", {0, 99}, {100}, "…50 more · type to filter"},
      {100, "", {0, 99}, {}, std::nullopt},
      {150, "m14", {140, 149}, {14, 139}, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.models);
    HomePage page({pi_with_models(c.models)});
    page.click("korvo-home-picker-Model");
    ASSERT_TRUE(page.shown("korvo-home-dropdown"));
    // Typed one key at a time, as the filter has no field that could take a whole string.
    for (const auto& k : c.query) page.press(home_key(std::string(1, k), std::string(1, k)));
    for (auto i : c.shown) EXPECT_TRUE(page.shown(fmt::format("korvo-home-option-{}", i))) << i;
    // Under "m14", row 14 is the telling one: it would be present if the filter ignored the
    // padding, and row 139 if it took in a neighbour of the matching range.
    for (auto i : c.hidden) EXPECT_FALSE(page.shown(fmt::format("korvo-home-option-{}", i))) << i;
    // For the cases without a footer the expected value is nullopt, so the element has to be
    // absent, not just empty.
    EXPECT_EQ(page.w.window.text("korvo-home-more"), c.footer);
  }
}

// The capitals PRO have to find "my-project", which is entry 1, and leave out "docs", which is
// entry 0.
TEST(HomeDropdown, FiltersIgnoringCaseAndKeepsOpenWorkspaceFirst) {
  HomePage page({pi_with_models(1)}, {home_workspace("docs", "/srv/docs"),
                                      home_workspace("my-project", "/srv/my-project")});
  page.click("korvo-home-picker-Workspace");
  for (char k : std::string("PRO")) page.press(home_key(std::string(1, k), std::string(1, k)));
  EXPECT_TRUE(page.shown("korvo-home-option-1"));
  EXPECT_FALSE(page.shown("korvo-home-option-0"));
  // These letters add to the filter already typed, giving PROzzz, which matches neither workspace.
  // The filter line must show the letters as typed, not in the lower case a comparison might use.
  for (char k : std::string("zzz")) page.press(home_key(std::string(1, k), std::string(1, k)));
  EXPECT_EQ(page.w.window.text("korvo-home-filter"), "Filter: PROzzz");
  ASSERT_TRUE(page.shown("korvo-home-no-matches"));
  ASSERT_TRUE(page.shown("korvo-home-open-workspace"));
  // Compares the top edges, since both elements being present would not show which one comes
  // first.
  EXPECT_LT(page.w.window.bounds("korvo-home-open-workspace")->top(),
            page.w.window.bounds("korvo-home-no-matches")->top());
}

TEST(HomeDropdown, ASecondClickOnTheOpenChipClosesItForGood) {
  HomePage page({pi_with_models(3)});
  page.click("korvo-home-picker-Effort");
  EXPECT_EQ(page.home().open_dropdown, DropdownKind::Effort);
  // The press lands outside the panel and dismisses the dropdown, and the click on the chip
  // belongs to the same gesture. If that click were taken on its own, it would find the dropdown
  // closed and open it again.
  page.click("korvo-home-picker-Effort");
  EXPECT_EQ(page.home().open_dropdown, std::nullopt);
  EXPECT_FALSE(page.shown("korvo-home-dropdown"));
  page.click("korvo-home-picker-Effort");  // a later click opens it again
  EXPECT_EQ(page.home().open_dropdown, DropdownKind::Effort);
}

TEST(HomeDropdown, APressOutsideClosesTheDropdownAndRemembersWhichOne) {
  HomePage page({pi_with_models(3)});
  page.click("korvo-home-picker-Effort");
  ASSERT_TRUE(page.shown("korvo-home-dropdown"));
  const auto panel = *page.w.window.bounds("korvo-home-dropdown");
  // Aims 120 pixels below the panel, well clear of both the panel and the chip above it, so that
  // only the dismissal is at work.
  page.w.window.click_at(QPointF(panel.center().x(), panel.bottom() + 120));
  page.w.redraw();
  EXPECT_EQ(page.home().open_dropdown, std::nullopt);
  // The remembered kind is what lets a click on a chip be told apart from the dismissal its own
  // press has just caused.
  EXPECT_EQ(page.home().dismissed_dropdown, DropdownKind::Effort);
  EXPECT_FALSE(page.shown("korvo-home-dropdown"));
}

// The composer is 640 pixels wide, so a 700 pixel window leaves little room beside it for a panel
// opened from Effort, the rightmost chip.
TEST(HomeDropdown, StaysInsideTheWindowNearItsRightEdge) {
  HomePage page({pi_with_models(3)}, {}, QSizeF(700, 500));
  page.click("korvo-home-picker-Effort");
  const auto panel = page.w.window.bounds("korvo-home-dropdown");
  ASSERT_TRUE(panel);
  // The 8 is the window margin the dropdown is anchored with; the half pixel allows for rounding
  // in the layout.
  EXPECT_LE(panel->right(), 700 - 8 + 0.5);
  EXPECT_GE(panel->left(), 8);
}

// Follows the real path instead of seeded choices: opening the picker finds nothing cached and
// starts a job, and its result has to come back through the window before the list can change.
TEST(HomeChoices, TheAgentListWaitsForTheMachinesFetch) {
  TempDir home_dir;
  // HOME must point at the empty directory before the picker opens, because load_agent_choices
  // reads it when it starts the job. Otherwise the result would depend on the home of whoever runs
  // the test.
  ScopedEnv home_env({{"HOME", home_dir.path().string()}});
  ShellFixture f;
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context& cx) { home::open_agent_picker(v, cx); });
  EXPECT_EQ(view->pages.get<HomeState>().agents.items, Items{"Loading…"});
  // The wait ends as soon as the expected list appears; the 15 seconds are only spent when it
  // never does. The loop reports nothing itself, so the check after it is what fails on a timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (view->pages.get<HomeState>().agents.items != Items{"No agent found"} &&
         std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
    f.tick(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(view->pages.get<HomeState>().agents.items, Items{"No agent found"});
}

// Covers two rules of the workspace list: the home directory is offered only as a nested
// workspace, and a waiting target is matched by where its path leads, not by its spelling.
TEST(HomeChoices, OffersNestedHomeWorkspacesOnlyAndFindsAPendingTargetThroughALink) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "real");
  std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
  HomePage page({pi_with_models(1)});
  const std::string home = page.home_dir.path().string();
  // The first two share the home path and differ only in being nested, so the path alone cannot
  // explain why "top" is left out and "nested" kept.
  page.w.view->screen->workspaces = {home_workspace("top", home),
                                     home_workspace("nested", home, true),
                                     home_workspace("other", "/srv/other"),
                                     home_workspace("real", (dir.path() / "real").string())};
  std::vector<std::string> names;
  for (const auto& c : home::workspace_choices(*page.w.view)) names.push_back(c.workspace.name);
  EXPECT_EQ(names, (Items{"nested", "other", "real"}));

  // The path would match the "real" workspace, so the machine name alone has to keep the target
  // waiting.
  page.home().pending_target = PendingTarget{"other-machine", (dir.path() / "link").string()};
  home::refresh_home_choices(*page.w.view);
  home::refresh_home_choices(*page.w.view);
  EXPECT_TRUE(page.home().pending_target) << "another machine's target waits";
  // Workspaces of another machine are passed over before their paths are resolved, so what this
  // counts is the target's own entry. A growing count would mean that a frame went back to the
  // file system.
  const std::size_t cached = page.home().canonical_paths.size();
  home::refresh_home_choices(*page.w.view);
  EXPECT_EQ(page.home().canonical_paths.size(), cached) << "a steady frame reads nothing anew";

  // Set directly, without take_opened_folder, so the earlier entries stay in the cache. They do no
  // harm, as the machine is part of the key.
  page.home().pending_target = PendingTarget{"local", (dir.path() / "link").string()};
  home::refresh_home_choices(*page.w.view);
  EXPECT_FALSE(page.home().pending_target);
  // The target says "link" and the workspace says "real", so only the canonical paths can agree.
  // Once found, the target is cleared, which leaves the person free to choose another workspace
  // afterwards.
  EXPECT_EQ(*page.home().workspaces.selected_text(), "real");
}

TEST(HomeChoices, TheOverviewOpensTheComposerWithFreshChoices) {
  HomePage page({});
  // Puts the page in the state of a composer that was closed earlier: nothing cached and an old
  // filter left behind. Without clearing the cache the list would have no reason to say that it is
  // loading.
  page.home().open = page.home().active = false;
  page.home().agent_choices.cache.clear();
  page.home().agent_choices.configs.clear();
  page.home().query = "old";
  page.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_overview_page(v, cx); });
  EXPECT_TRUE(page.w.view->pages.get<overview::OverviewWindow>().open);
  EXPECT_TRUE(page.home().open);
  EXPECT_EQ(page.home().query, "");
  EXPECT_EQ(page.home().agents.items, Items{"Loading…"});
  page.w.view.update([](KorvoView& v, korvo_ui::Context&) { close_transient_ui(v); });
  // An inactive composer is what makes refresh_home_choices return at once, so closing has to
  // clear this for the upkeep to stop.
  EXPECT_FALSE(page.home().active);
}

// The person's way in: a click in the writing area, below its first line, then typing.
TEST(HomeKeys, AClickInThePromptsWritingAreaThenTypingWritesTheTextThere) {
  HomePage page({pi_with_models(1)});
  page.w.window.set_active(true);
  const auto area = page.w.window.bounds("korvo-home-prompt-field");
  ASSERT_TRUE(area);
  ASSERT_GE(area->height(), 48);
  // Four pixels above the bottom edge is below the single line of an empty field, so the click
  // reaches the field only if its element fills the whole area and not just the line of text.
  page.w.window.click_at(QPointF(area->center().x(), area->bottom() - 4));
  // The keys go to the window and not to the page's key handler, so the letters arrive in the
  // field only if the click gave it the focus.
  page.w.window.key("h");
  page.w.window.key("i");
  page.w.redraw();
  EXPECT_EQ(page.w.view->pages.get<home::HomeWindow>().home_prompt->shared_text->text(), "hi");
}

}  // namespace
}  // namespace korvo::gui

