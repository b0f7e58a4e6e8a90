/*
 * Drives a real window from the shell fixture through tab switches, history steps, toggles and
 * restores of the right sidebar, then compares the view's state with what reached the settings.
 * Most tests share one pattern: open a window, act through a view update, and check the tab,
 * focus, springs or history. Settings are looked at in three places, the view's own copy, the
 * shared copy and a fresh load from disk, so a change that stops half way shows up. Time moves
 * only when a test advances the fixture's clock, which lets a spring's start be compared exactly.
 * The last test needs no window of the shell and lays out the Ports icon alone.
 */
#include "korvo/gui/window/view/right_sidebar_nav.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using right_sidebar::Location;
using testing::ShellFixture;

void show_sidebar_tab(const korvo_ui::Entity<KorvoView>& view, RightSidebarTab tab) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { show_right_sidebar_tab(v, cx, tab); });
}

// One step back through the sidebar's history, as its back button takes it.
void step_back(const korvo_ui::Entity<KorvoView>& view) {
  // The step moves the history's own position; restoring the place then adds no entry. A failed
  // ASSERT leaves only this lambda, so the calling test still runs its later checks.
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    auto place = v.right_sidebar.history.step();
    ASSERT_TRUE(place);
    set_right_sidebar_tab(v, cx, *std::move(place));
  });
}

// Loads from disk on each call, so it shows what has been written by then and not what the view
// holds in memory.
settings::Settings saved_settings(ShellFixture& f) {
  return settings::Settings::load(f.config_dir());
}

TEST(RightSidebarNav, TheHistoryKeepsTheLatestSixtyFourPlaces) {
  ShellFixture f;
  auto view = f.open_window();
  // 70 switches against room for 64 leave those of i = 6 to 69: the oldest kept is i = 6, even and
  // so Files, and the newest is i = 69, odd and so History. Alternating tabs makes each pass a
  // real switch, since showing the tab on show records nothing.
  for (int i = 0; i < 70; ++i) {
    show_sidebar_tab(view, i % 2 == 0 ? RightSidebarTab::Files : RightSidebarTab::History);
  }
  const auto& history = view->right_sidebar.history;
  EXPECT_EQ(history.entries().size(), right_sidebar::kHistoryPlaces);
  EXPECT_EQ(history.index(), right_sidebar::kHistoryPlaces - 1);
  EXPECT_EQ(history.entries().back().tab, RightSidebarTab::History);
  EXPECT_EQ(history.entries().front().tab, RightSidebarTab::Files) << "the oldest places went";
}

TEST(RightSidebarNav, ShowingTheTabOnShowRecordsSavesAndRedrawsNothing) {
  ShellFixture f;
  testing::RootWindow w(f, QSizeF(1200, 800));
  show_sidebar_tab(w.view, RightSidebarTab::Files);
  // Once the opening animations have run their course the window rests.
  f.clock.advance(10s);
  w.redraw();
  // The window must be at rest first, or a frame still wanted by an animation could be mistaken
  // for a redraw caused by the call under test.
  ASSERT_FALSE(w.window.window().frame_requested());
  // A change the window has not saved: any save would write it.
  w.view->settings.right_sidebar_width = 333;
  const int redraws = w.window.redraw_requests();
  // A copy, not a reference, so the comparison after the second call is with the entries as they
  // were before it.
  const auto entries = w.view->right_sidebar.history.entries();

  show_sidebar_tab(w.view, RightSidebarTab::Files);
  EXPECT_EQ(w.view->right_sidebar.history.entries(), entries);
  EXPECT_EQ(w.window.redraw_requests(), redraws);
  EXPECT_NE(saved_settings(f).right_sidebar_width, 333);
  EXPECT_NE(w.view->shared_settings.get().right_sidebar_width, 333);

  // Without this half the checks above would also pass if recording, redrawing or saving never
  // worked at all. The switch saves the settings as a whole, so the width of 333 goes to disk with
  // the tab.
  show_sidebar_tab(w.view, RightSidebarTab::Ports);  // the same checks see a real switch
  EXPECT_EQ(w.view->right_sidebar.history.entries().size(), entries.size() + 1);
  EXPECT_GT(w.window.redraw_requests(), redraws);
  EXPECT_EQ(saved_settings(f).right_sidebar_width, 333);
}

TEST(RightSidebarNav, OnlyTheToolsThatReadKeysTakeTheKeyboardAndOnlyWhenShown) {
  ShellFixture f;
  auto view = f.open_window();
  const struct {
    RightSidebarTab tab;
    bool open;
    bool focused;
  } kCases[] = {
      {RightSidebarTab::Changes, true, true}, {RightSidebarTab::Files, true, true},
      {RightSidebarTab::Tolka, true, true},   {RightSidebarTab::History, true, false},
      {RightSidebarTab::Ports, true, false},  {RightSidebarTab::Browser, true, false},
      {RightSidebarTab::Files, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << right_sidebar_tab_label(c.tab) << (c.open ? "" : ", closed"));
    // Starts on some other tab, because a call for the tab on show would return with nothing
    // changed. Changes itself starts from Ports.
    view->right_sidebar.tab =
        c.tab == RightSidebarTab::Changes ? RightSidebarTab::Ports : RightSidebarTab::Changes;
    view->layout_motion.open = c.open;
    // Focus starts as the opposite of the expected value, so each case passes only if the switch
    // writes it: History, for one, has to give up a keyboard it held, and so does Files in a
    // closed sidebar.
    view->overlays.right_sidebar_focused = !c.focused;
    show_sidebar_tab(view, c.tab);
    EXPECT_EQ(view->right_sidebar.tab, c.tab);
    EXPECT_EQ(view->overlays.right_sidebar_focused, c.focused);
  }
}

TEST(RightSidebarNav, BackToTheFilesTabReopensItsDocumentOnlyWhenAnotherIsOpen) {
  for (const bool other_opened : {false, true}) {
    SCOPED_TRACE(other_opened ? "B opened meanwhile" : "A still open");
    ShellFixture f;
    auto view = f.open_window();
    view->pages.get<files::FilesView>().document = "/src/a.rs";
    show_sidebar_tab(view, RightSidebarTab::Files);
    show_sidebar_tab(view, RightSidebarTab::History);
    files::FilesView& files = view->pages.get<files::FilesView>();
    // Stands in for the person opening B while History shows. The generation is raised by hand, as
    // an opening would, and read only afterwards, so a later difference can come from the step
    // back alone.
    if (other_opened) {
      files.document = "/src/b.rs";
      ++files.document_generation;
    }
    const auto generation = files.document_generation;
    step_back(view);
    EXPECT_EQ(view->right_sidebar.tab, RightSidebarTab::Files);
    EXPECT_EQ(files.document, "/src/a.rs");
    // With A still open the generation must stay as it was, which means no second load; with B
    // open it must change, as A is opened again.
    EXPECT_EQ(files.document_generation != generation, other_opened);
    EXPECT_EQ(saved_settings(f).right_sidebar_tab, "files") << "the tab stepped to is saved";
  }
}

TEST(RightSidebarNav, TheSavedTabSurvivesTheSettingsSyncOfTheNextTicks) {
  ShellFixture f;
  auto view = f.open_window();
  show_sidebar_tab(view, RightSidebarTab::History);
  // The checks come before the clock moves, so the first pass proves the tab is saved at once,
  // without waiting for the delayed write. The later passes prove that the sync of a tick does not
  // bring back an older tab.
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_EQ(view->right_sidebar.tab, RightSidebarTab::History);
    EXPECT_EQ(view->settings.right_sidebar_tab, "git");
    EXPECT_EQ(view->shared_settings.get().right_sidebar_tab, "git");
    EXPECT_EQ(saved_settings(f).right_sidebar_tab, "git");
    f.clock.advance(400ms);  // past the delay of a pending settings write
    f.tick(view);
  }
  // A second switch, with no time passing, shows that the sync did not leave the saved tab stuck
  // on the first one.
  show_sidebar_tab(view, RightSidebarTab::Changes);
  f.tick(view);
  EXPECT_EQ(view->settings.right_sidebar_tab, "diff");
  EXPECT_EQ(saved_settings(f).right_sidebar_tab, "diff");
}

TEST(RightSidebarNav, AToggleFlipsTheSidebarOnItsSpringAndSavesIt) {
  ShellFixture f;
  auto view = f.open_window();
  auto toggle = [&] {
    view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_right_sidebar(v, cx); });
  };
  ASSERT_FALSE(view->layout_motion.open);
  toggle();
  const LayoutMotion& motion = view->layout_motion;
  EXPECT_TRUE(motion.open);
  EXPECT_TRUE(view->overlays.right_sidebar_focused) << "Changes reads keys";
  EXPECT_EQ(motion.open_spring.start, f.clock.now());
  EXPECT_EQ(motion.open_spring.from, 0);
  EXPECT_EQ(motion.open_spring.to, 1);
  EXPECT_TRUE(saved_settings(f).right_sidebar_visible);

  // Closing an expanded sidebar folds it back on its own spring.
  f.clock.advance(1s);
  view->layout_motion.expanded = true;
  toggle();
  EXPECT_FALSE(motion.open);
  EXPECT_FALSE(motion.expanded);
  EXPECT_FALSE(view->overlays.right_sidebar_focused);
  EXPECT_EQ(motion.expand_spring.start, f.clock.now());
  EXPECT_EQ(motion.expand_spring.from, 1);
  EXPECT_EQ(motion.expand_spring.to, 0);
  // The open spring runs the other way, from 1 to 0, alongside the fold, after a second in which
  // the opening could finish.
  EXPECT_EQ(motion.open_spring.from, 1);
  EXPECT_EQ(motion.open_spring.to, 0);
  EXPECT_FALSE(saved_settings(f).right_sidebar_visible);

  // The clock stays put from here, so `moving()` being false means the sidebar jumped to open, not
  // that a spring had time to settle.
  f.ui().set_reduced_motion(true);
  toggle();
  EXPECT_TRUE(motion.open);
  EXPECT_FALSE(motion.moving()) << "no spring with reduced motion";
  EXPECT_TRUE(saved_settings(f).right_sidebar_visible);
}

TEST(RightSidebarNav, RestoresTheSavedSidebarWithAWidthOfAtLeast300AndNeverOnTolka) {
  ShellFixture f;
  auto view = f.open_window();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The widths sit on both sides of the limit: 300 is kept and 299.5 becomes 480. NaN needs its
  // own case because `width < 300` is false for it. Tolka and unknown words both fall back to
  // Changes.
  const struct {
    bool visible;
    float width;
    const char* tab;
    float restored_width;
    RightSidebarTab restored_tab;
  } kCases[] = {
      {true, 520, "git", 520, RightSidebarTab::History},
      {false, 300, "files", 300, RightSidebarTab::Files},
      {true, 299.5f, "ports", 480, RightSidebarTab::Ports},
      {true, 0, "browser", 480, RightSidebarTab::Browser},
      {true, nan, "diff", 480, RightSidebarTab::Changes},
      {true, -20, "tolka", 480, RightSidebarTab::Changes},
      {true, 640, "sidebar", 640, RightSidebarTab::Changes},
      {true, 640, "", 640, RightSidebarTab::Changes},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.width << " " << c.tab);
    view->settings.right_sidebar_visible = c.visible;
    view->settings.right_sidebar_width = c.width;
    view->settings.right_sidebar_tab = c.tab;
    restore_right_sidebar(*view);
    EXPECT_EQ(view->layout_motion.open, c.visible);
    EXPECT_EQ(view->layout_motion.width, c.restored_width);
    EXPECT_EQ(view->right_sidebar.tab, c.restored_tab);
    // One window serves all the cases, so a single entry also proves that each restore replaces
    // the history of the case before.
    EXPECT_EQ(view->right_sidebar.history.entries(),
              (std::vector<Location>{Location{c.restored_tab, {}, {}}}));
  }
}

TEST(RightSidebarNav, ANewWindowOpensOnTheSavedSidebar) {
  ShellFixture f;
  {
    // The block ends the mutable borrow before the window opens and reads the same settings.
    auto shared = f.shell->start().settings.borrow_mut();
    shared->right_sidebar_visible = true;
    shared->right_sidebar_width = 120;
    shared->right_sidebar_tab = "tolka";
  }
  auto view = f.open_window();
  EXPECT_TRUE(view->layout_motion.open);
  EXPECT_EQ(view->layout_motion.width, 480);
  EXPECT_EQ(view->right_sidebar.tab, RightSidebarTab::Changes);
}

TEST(RightSidebarNav, ThePortsIconCarriesADotWhileForwardsAreActive) {
  const style::Theme theme = style::default_theme();
  for (const std::size_t forwarding : {0u, 1u, 3u}) {
    SCOPED_TRACE(forwarding);
    korvo_ui::TestWindow t(QSizeF(60, 60));
    t.set_root_render([&](korvo_ui::Window&) {
      // The padding puts the icon at (10, 10) and leaves room for the dot, which reaches 2 px past
      // its right edge (26 against 24) and 2 px above its top (8 against 10).
      return korvo_ui::div().p(korvo_ui::px(10)).child(ports_icon(theme, false, forwarding));
    });
    t.draw();
    const auto dot = t.bounds("korvo-ports-dot");
    // Three forwards give the same single dot as one; only zero removes it.
    ASSERT_EQ(dot.has_value(), forwarding > 0);
    if (dot) {
      // 6 px over the top-right corner of the 14 px icon at (10, 10).
      EXPECT_EQ(*dot, QRectF(20, 8, 6, 6));
    }
  }
}

}  // namespace
}  // namespace korvo::gui
