// korvo/gui/mission/work_pages_poll_test.cpp — the work pages' refresh in a window (Mission
// Control's poll step and the automations page's cycle): what they ask a stand-in daemon on the
// window's request socket and when, on the shell fixture's clock; a machine switch; stale
// answers; and a machine without a control connection.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/mission_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/mission/work_pages_poll_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using automations::AutomationRow;
using testing::AutomationsPollWindow;
using testing::PollWindow;

// Opening the page sets the first fetch going, so one tick and a settle are enough to see all four
// requests.
TEST(MissionPoll, TheFirstFetchRefreshesFirstReadsTheBudgetAndTheQuestions) {
  PollWindow w;
  w.f.tick(w.view);
  w.settle();
  auto log = w.daemon.take_log();
  std::ranges::sort(log);  // the budget read runs beside the fetch
  // The log is compared in sorted order and as a whole, so a second request of any logged method
  // would fail this too.
  EXPECT_EQ(log, (std::vector<std::string>{"agent.read", "config.get", "mission.refresh",
                                           "mission.snapshot"}));
  EXPECT_EQ(w.page().budget, 20.0);
  ASSERT_TRUE(w.page().snapshot);
  // The daemon's text is "> Allow write?" with a line break; the page keeps the question without
  // the marker.
  EXPECT_EQ(w.page().prompts.at("7"), "Allow write?");
  EXPECT_FALSE(w.page().refresh_requested);
}

TEST(MissionPoll, FetchesEveryTwoSecondsActiveTenInactiveAndFastWhileRefreshing) {
  PollWindow w;
  w.f.tick(w.view);
  w.settle();
  // Drops the first fetch's requests, so that the counts below see only later ones.
  w.daemon.take_log();
  // The two steps add up: 1900 ms is short of the 2 s interval, and 100 ms more reaches it
  // exactly.
  EXPECT_FALSE(w.fetches_after(1900ms));
  EXPECT_TRUE(w.fetches_after(100ms));

  w.f.activity = 0;
  w.f.tick(w.view);  // the tick takes the application's activity after its pump
  EXPECT_FALSE(w.fetches_after(9900ms));
  EXPECT_TRUE(w.fetches_after(100ms));

  // The page learns of the flag only from its next snapshot, so the wait before that one is still
  // the inactive 10 s.
  w.daemon.set_refreshing(true);
  EXPECT_TRUE(w.fetches_after(10s));  // this answer says the daemon is refreshing
  // 500 ms and then 100 ms make the 600 ms of a refreshing snapshot.
  EXPECT_FALSE(w.fetches_after(500ms));
  EXPECT_TRUE(w.fetches_after(100ms)) << "0.6 s while refreshing, also when inactive";
}

TEST(MissionPoll, StaleAnswersAreDroppedAndAMachineWithoutControlSaysSo) {
  PollWindow w;
  w.f.tick(w.view);
  w.settle();
  const auto generation = w.page().generation;
  jobs::MissionFetch stale;
  // An empty list, so that applying this answer by mistake would show as 0 rows instead of 1.
  stale.snapshot.rows = {};
  // Sent on the window's own mission topic, the way a worker answers, and taken in by the next
  // tick.
  w.view->results->mission.tx.send(jobs::MissionFetched{generation - 1, stale});
  w.f.tick(w.view);
  ASSERT_TRUE(w.page().snapshot);
  EXPECT_EQ(w.page().snapshot->rows.size(), 1u) << "an answer of an older generation";

  w.page().dismissed = {"resume:claude:w1:0"};
  // Points the window at a machine it has no control connection to; the next tick notices the
  // switch.
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "elsewhere"; });
  w.f.tick(w.view);
  EXPECT_EQ(w.page().generation, generation + 1);
  EXPECT_FALSE(w.page().snapshot);
  EXPECT_TRUE(w.page().dismissed.empty());
  EXPECT_EQ(w.page().error, "No control connection to this machine");
  // No fetch was started, so nothing may be left marked as running, or the page would wait for an
  // answer that never comes.
  EXPECT_FALSE(w.page().in_flight);
  EXPECT_TRUE(w.page().refresh_requested) << "kept for the first fetch that can run";
  // Back to this computer before the destructor, which may tick the view again.
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint.reset(); });
}

TEST(AutomationsPoll, RefreshesEveryThreeSecondsActiveAndFifteenInactive) {
  AutomationsPollWindow w;
  EXPECT_TRUE(w.refreshes_after(0ms));
  ASSERT_TRUE(w.page().rows);
  ASSERT_EQ(w.page().rows->size(), 1u);
  EXPECT_EQ(w.page().rows->front().name, "Nightly");
  // 2900 ms and then 100 ms reach the active interval of 3 s exactly.
  EXPECT_FALSE(w.refreshes_after(2900ms));
  EXPECT_TRUE(w.refreshes_after(100ms));
  w.f.activity = 0;
  w.f.tick(w.view);
  EXPECT_FALSE(w.refreshes_after(14900ms));
  EXPECT_TRUE(w.refreshes_after(100ms));
}

TEST(AutomationsPoll, AMachineSwitchDropsTheOldAnswersAndWithoutControlSaysSo) {
  AutomationsPollWindow w;
  // The result doesn't matter here; the call lets the first answer land before the switch.
  w.refreshes_after(0ms);
  const auto generation = w.page().generation;
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "elsewhere"; });
  w.f.tick(w.view);
  EXPECT_EQ(w.page().generation, generation + 1);
  EXPECT_FALSE(w.page().rows);
  EXPECT_EQ(w.page().error, "No control connection to this machine");
  korvo_client::mission::MissionSnapshot old;
  old.automations = {AutomationRow{.state = "paused", .id = "z"}};
  // Carries the generation from before the switch, one less than the page's, and a row that would
  // show if it were applied.
  w.view->results->automations.tx.send(jobs::AutomationsSnapshot{generation, old});
  w.f.tick(w.view);
  EXPECT_FALSE(w.page().rows) << "an answer for the machine shown before";
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint.reset(); });
}

}  // namespace
}  // namespace korvo::gui
