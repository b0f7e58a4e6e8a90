// korvo/gui/files/files_drain_test.cpp — the Files tab's pump step against a scripted daemon on
// the window's real request socket: the first refresh, another machine without a daemon,
// refreshes answered out of order and the polling after them, and refused threads. The folded
// sets are in files_folds_test.cpp.
#include "korvo/gui/files/files_drain.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::FilesWindow;

std::size_t tree_requests(const FilesWindow& w) {
  const auto all = w.file_requests();
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), "files.tree {}"));
}

TEST(FilesDrain, TheFirstPumpLoadsTheTreeOfTheWindowsMachine) {
  FilesWindow w;
  ASSERT_TRUE(w.drain_until_loaded()) << w.tab().tree_error.value_or("");
  EXPECT_EQ(w.tab().machine, files::Machine{});
  EXPECT_EQ(w.tab().visible.size(), 3u);
  EXPECT_EQ(w.file_requests(), (std::vector<std::string>{"files.tree {}", "diff.list {}"}));
  EXPECT_FALSE(w.drain());  // the next poll is not due yet

  // Showing the sidebar again reads the tree at once.
  w.act([](KorvoView& v, korvo_ui::Context& cx) {
    toggle_right_sidebar(v, cx);
    toggle_right_sidebar(v, cx);
  });
  w.drain();
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(tree_requests(w), 2u);
}

TEST(FilesDrain, AnotherMachineWithoutADaemonResetsTheTabAndShowsWhyAskingNothing) {
  FilesWindow w;
  ASSERT_TRUE(w.drain_until_loaded());
  w.fold("/w/src");
  const std::size_t asked = w.file_requests().size();
  w.act([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "nowhere"; });
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) {
    return w.tab().tree_error.has_value() && w.tab().refreshes_pending == 0;
  }));
  EXPECT_EQ(*w.tab().tree_error, "Could not reach the daemon");
  EXPECT_EQ(w.tab().machine, files::Machine{"nowhere"});
  EXPECT_FALSE(w.tab().tree);
  EXPECT_EQ(w.tab().folded_by_folder.at({"local", "/w"}), files::FoldedSet{"/w/src"});
  EXPECT_EQ(w.file_requests().size(), asked);
}

TEST(FilesDrain, TheFirstOfTwoRefreshesIsHeldBackDroppedAndPollingResumesAtTheInterval) {
  FilesWindow w;
  w.script->hold_next_tree();
  w.drain();  // the first poll: its files.tree waits
  ASSERT_EQ(w.tab().refreshes_pending, 1u);
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) { return tree_requests(w) == 1; }));
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files_refresh(v, cx, files::RefreshPlain{}); });
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) { return w.tab().tree.has_value(); }));
  EXPECT_EQ(w.tab().refreshes_pending, 1u);
  EXPECT_EQ(w.tab().applied_generation, 2u);

  // The held answer comes last, with another root: it is dropped but still counted.
  w.script->set_tree_under("/old");
  w.script->release();
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.tab().tree->root, "/w");

  // Polls follow the last refresh's start: 2 s while the application is active, 10 s not.
  const struct {
    bool active;
    std::chrono::milliseconds interval;
  } kCases[] = {{true, 2s}, {false, 10s}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.interval.count());
    set_app_active(c.active);
    const std::size_t before = tree_requests(w);
    w.f.clock.advance(c.interval - 1ms);
    w.drain();
    EXPECT_EQ(w.tab().refreshes_pending, 0u);
    w.f.clock.advance(1ms);
    w.drain();
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(tree_requests(w), before + 1);
  }
  set_app_active(false);
}

TEST(FilesDrain, ARefusedThreadToastsAndTakesTheRefreshAndItsExpansionBack) {
  FilesWindow w;
  {
    jobs::RefuseThreadsForTesting refuse;
    w.drain();
  }
  EXPECT_EQ(w.tab().refreshes_pending, 0u);
  EXPECT_EQ(w.toasts(), std::vector<std::string>{"failed to spawn thread"});

  w.f.clock.advance(10s);  // the next poll tries again
  ASSERT_TRUE(w.drain_until_loaded());
  w.tab().expanding = files::PendingExpand{"/w/lib", w.f.clock.now() + 3s, 9};
  w.tab().update_visible_rows();
  ASSERT_TRUE(w.tab().skeleton_shown);
  jobs::RefuseThreadsForTesting refuse;
  const bool started = w.act([](KorvoView& v, korvo_ui::Context& cx) {
    return files_refresh(v, cx, files::RefreshExpand{"/w/lib"});
  });
  EXPECT_FALSE(started);
  EXPECT_EQ(w.tab().refreshes_pending, 0u);
  EXPECT_FALSE(w.tab().expanding);
  EXPECT_FALSE(w.tab().skeleton_shown);
}

}  // namespace
}  // namespace korvo::gui
