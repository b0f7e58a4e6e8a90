// korvo/gui/history/history_upkeep_test.cpp — the History tab's pump steps against a daemon on a
// real socket, driven by the window's tick: paging the log by a hundred at its end, one list in
// flight at a time across a switch, and the first commit's detail when the selected one is gone.
#include "korvo/gui/history/history_upkeep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/diff/sidebar_upkeep_test_support.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::RightSidebarWindow;

// Idle means a list has arrived and no other is running; a following tick may still raise the page
// limit and start one.
bool history_idle(KorvoView& v) {
  const auto& h = v.pages.get<history::HistoryTab>().state;
  return h.list && !h.list_in_flight;
}

// The two cases sit on either side of a full page: 50 commits reach the limit of 50, 49 do not.
TEST(HistoryUpkeep, FiftyCommitsScrolledToTheEndAskForAHundredOnce) {
  const struct {
    std::size_t commits;
    std::size_t hundreds;
  } kCases[] = {{50, 1}, {49, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.commits);
    RightSidebarWindow w(RightSidebarTab::History, c.commits);
    w.tick_until(history_idle);
    EXPECT_EQ(w.history().list->commits.size(), c.commits);
    // The list fits its view, so it stands at its end.
    for (int i = 0; i < 3; ++i) {
      // Extra rounds give a wrongly repeated request time to show up in the counts below.
      w.tick_until(history_idle);
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(w.daemon.count("git.log 100"), c.hundreds);
    EXPECT_EQ(w.daemon.count("git.log 150"), 0u) << "the 50 commits of the log fill no page";
    EXPECT_EQ(w.history().page_limit, c.hundreds == 1 ? 100u : 50u);
  }
}

TEST(HistoryUpkeep, ASwitchWaitsForTheListInFlightBeforeAskingAgain) {
  RightSidebarWindow w(RightSidebarTab::History);
  w.daemon.hold("git.status");
  w.tick();
  // The switch must land while the first list is still running, or the test would prove nothing.
  ASSERT_TRUE(w.history().list_in_flight);
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "box"; });
  // The daemon holds its answer through all of these ticks, so the flag can only fall if upkeep
  // drops it by itself.
  for (int i = 0; i < 20; ++i) w.tick();
  EXPECT_TRUE(w.history().list_in_flight) << "no second list while the first runs";
  EXPECT_FALSE(w.history().error);

  w.daemon.release();
  // Waits for the error because it can only come from "box": the local daemon's answer would have
  // brought a list.
  w.tick_until([](KorvoView& v) {
    return v.pages.get<history::HistoryTab>().state.error.has_value() &&
           !v.pages.get<history::HistoryTab>().state.list_in_flight;
  });
  EXPECT_EQ(w.history().error, "Could not reach the daemon");
  EXPECT_FALSE(w.history().list) << "the local answer was dropped";
}

TEST(HistoryUpkeep, AListWithoutTheSelectedCommitLoadsTheFirstOnesDetail) {
  RightSidebarWindow w(RightSidebarTab::History, 3);
  // Set before the first tick, so the first list already arrives with a selection it does not
  // contain.
  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<history::HistoryTab>().state.selected = "gone";
  });
  w.tick_until(history_idle);
  EXPECT_EQ(w.history().selected, "c0");
  // Loading and loaded both pass, since how far the read has come depends on timing.
  EXPECT_FALSE(std::holds_alternative<std::monostate>(w.history().detail));
}

TEST(HistoryUpkeep, AWorkspaceWithoutAKnownBranchReadsNoLog) {
  RightSidebarWindow w(RightSidebarTab::History);
  // Without a branch, upkeep returns before it touches the state or starts a job.
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.screen->workspaces[0].branch.reset(); });
  for (int i = 0; i < 20; ++i) w.tick();
  EXPECT_EQ(w.daemon.count("git.status"), 0u) << "the sidebar shows Files in History's place";
  EXPECT_FALSE(w.history().list_in_flight);

  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.screen->workspaces[0].branch = "main"; });
  // No refresh was stamped while the tab was hidden, so the first list starts without waiting for
  // an interval.
  w.tick_until(history_idle);
  EXPECT_EQ(w.daemon.count("git.status"), 1u);
}

TEST(HistoryUpkeep, AfterTheFirstLogTheFirstCommitIsReadInTurn) {
  RightSidebarWindow w(RightSidebarTab::History, 3);
  w.daemon.hold("diff.list");
  w.tick_until(history_idle);
  EXPECT_EQ(w.history().selected, "c0");
  // The first commit is requested in the round that applies the list, so the detail is already
  // loading once the tab is idle.
  EXPECT_TRUE(std::holds_alternative<history::DetailLoading>(w.history().detail))
      << "the pane reads the commit";
}

}  // namespace
}  // namespace korvo::gui
