// Tests of the agent feed: its first pass and comparison, and the events that cause passes (its
// timers, commands, dropping and labels are in agent_feed_timing_test.cpp).
#include "korvo_client/agent_feed.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/agent_feed_test_support.h"
#include "korvo_client/json.h"
#include "testing/captured_log.h"
#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::control {
namespace {

using feed_test::AgentFeedTest;
using feed_test::eventually;
using feed_test::feed_threads;
using feed_test::feed_threads_gone;
using feed_test::FeedDaemon;
using feed_test::kNoTimers;
using feed_test::next_snapshot;
using feed_test::no_snapshot;
using feed_test::SlowdownGuard;
using korvo_testing::JsonLineServer;
using korvo_testing::LiveReply;
using korvo_testing::Reply;
using korvo_testing::Request;
using korvo_testing::TempDir;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Routes the default logger into a string. Set up before the feed starts and torn down only
// after its threads ended, so that no thread logs while the logger is replaced.
using korvo_testing::CapturedLog;

const char kFailedTabs[] =
    "warning korvo_client::control: chrome read failed; showing its last value endpoint=local "
    "read=tab.list error=\"control API error: boom: tabs are down\"";

// ---- the first pass and comparison ----

TEST_F(AgentFeedTest, FullLocalFeedSendsOneCompleteSnapshotAtStart) {
  FeedDaemon daemon;
  auto feed = AgentFeed::start(daemon.endpoint(), false, false);
  auto snapshot = next_snapshot(feed);
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->agents.size(), 1u);
  EXPECT_EQ(snapshot->agents[0].pane, "%1");
  ASSERT_EQ(snapshot->bar_widgets.size(), 1u);
  EXPECT_EQ(snapshot->bar_widgets[0].key, "k");
  ASSERT_EQ(snapshot->tabs.size(), 1u);
  EXPECT_EQ(snapshot->tabs[0].name, "main");
  EXPECT_EQ(snapshot->task_counts, (TaskCounts{.open = 1, .total = 2}));
  EXPECT_EQ(snapshot->automation_counts, (AutomationCounts{.enabled = 1, .total = 2}));
  EXPECT_EQ(snapshot->focused_pane, "%1");
  EXPECT_TRUE(snapshot->zoomed_panes.empty());
  // The event thread's catch-up pass reads the same lists and sends nothing more.
  ASSERT_TRUE(daemon.wait_count("tab.list", 2));
  EXPECT_TRUE(no_snapshot(feed));
  EXPECT_EQ(daemon.subscriptions(), 1u);
}

TEST_F(AgentFeedTest, LightFeedReadsOnlyAgentsWidgetsAndTabsAndNeverSubscribes) {
  FeedDaemon daemon;
  auto feed = AgentFeed::start(daemon.endpoint(), true, true, FeedTiming{.scale = 0.05});
  auto snapshot = next_snapshot(feed);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->tabs.size(), 1u);
  EXPECT_EQ(snapshot->task_counts, TaskCounts{});
  EXPECT_EQ(snapshot->automation_counts, AutomationCounts{});
  EXPECT_EQ(snapshot->focused_pane, std::nullopt);
  // A pass every 3 s (150 ms here), and no agent poll between them.
  ASSERT_TRUE(daemon.wait_count("tab.list", 4));
  ASSERT_TRUE(daemon.wait_count("agent.list", 4));
  // The two reads of a pass run in parallel, so at any moment one may be a pass ahead.
  const auto agents = daemon.count("agent.list");
  const auto tabs = daemon.count("tab.list");
  EXPECT_LE(agents, tabs + 1);
  EXPECT_LE(tabs, agents + 1);
  for (const char* method : {"task.list", "automation.list", "pane.current", "events.subscribe"}) {
    EXPECT_EQ(daemon.count(method), 0u) << method;
  }
  const auto passes = daemon.times("tab.list");
  EXPECT_GE(passes[3] - passes[1], 270ms);
  // Generous: a loaded two-core machine delays passes; the timer must only not stall.
  EXPECT_LE(passes[3] - passes[1], 1500ms);
}

TEST_F(AgentFeedTest, FailingReadKeepsItsLastValueAndAllFailingSendsNothing) {
  CapturedLog log;
  {
    FeedDaemon daemon;
    auto feed = AgentFeed::start(daemon.endpoint(), false, false, kNoTimers);
    ASSERT_TRUE(next_snapshot(feed));
    auto events = daemon.subscription(0);
    ASSERT_TRUE(daemon.settles_at("tab.list", 2));

    // Only tab.list fails: the new agents arrive with the old tabs, and the failure is logged
    // once however many passes see it.
    daemon.answer_with("tab.list", Reply::error("boom", "tabs are down"));
    daemon.answer("agent.list", R"({"agents":[{"pane":"%2","agent":"codex"}]})");
    ASSERT_TRUE(events->push(R"({"event":"agent.started"})"));
    auto snapshot = next_snapshot(feed);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->agents[0].pane, "%2");
    ASSERT_EQ(snapshot->tabs.size(), 1u);
    EXPECT_EQ(snapshot->tabs[0].name, "main");
    ASSERT_TRUE(events->push(R"({"event":"tab.changed"})"));
    ASSERT_TRUE(daemon.settles_at("tab.list", 4));
    EXPECT_EQ(log.count(kFailedTabs), 1u) << log.text();

    // Every read fails: nothing is sent.
    for (const char* method : {"agent.list", "ui.bar.list", "task.list", "automation.list"}) {
      daemon.answer_with(method, Reply::error("boom", "down"));
    }
    daemon.answer("pane.current", R"({"pane":"%9"})");
    ASSERT_TRUE(events->push(R"({"event":"agent.stopped"})"));
    ASSERT_TRUE(daemon.settles_at("tab.list", 5));
    EXPECT_TRUE(no_snapshot(feed, 50ms));

    // The reads work again: one recovery line each, and the fresh lists.
    for (const char* method : {"agent.list", "ui.bar.list", "tab.list", "task.list"}) {
      daemon.answer(method, method == std::string("tab.list")
                                ? R"({"tabs":[{"tab":"2","name":"logs"}]})"
                                : R"({})");
    }
    ASSERT_TRUE(events->push(R"({"event":"agent.started"})"));
    snapshot = next_snapshot(feed);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->tabs.size(), 1u);
    EXPECT_EQ(snapshot->tabs[0].name, "logs");
    EXPECT_EQ(log.count("chrome read recovered endpoint=local read=tab.list"), 1u) << log.text();
    // automation.list still fails with the same text: not logged again.
    EXPECT_EQ(log.count("read=automation.list error="), 1u) << log.text();
  }
  ASSERT_TRUE(feed_threads_gone(before_, 3s));
}

TEST(ChromeReads, LogsEachNewFailureAndTheRecoveryOnce) {
  CapturedLog log;
  ChromeReads record;
  const struct {
    const char* read;
    std::optional<std::string_view> failure;
    const char* logged;  // "" for nothing
  } kSteps[] = {
      {"tab.list", std::nullopt, ""},
      {"tab.list", "down",
       "chrome read failed; showing its last value endpoint=x read=tab.list "
       "error=down"},
      {"tab.list", "down", ""},
      {"agent.list", "down", "read=agent.list error=down"},
      {"tab.list", "gone", "read=tab.list error=gone"},
      {"tab.list", std::nullopt, "chrome read recovered endpoint=x read=tab.list"},
      {"tab.list", std::nullopt, ""},
  };
  std::size_t lines = 0;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.logged);
    record.some_read_succeeded = false;
    note_chrome_read(record, step.read, step.failure, "x");
    EXPECT_EQ(record.some_read_succeeded, !step.failure);
    if (*step.logged != '\0') ++lines;
    const std::string text = log.text();
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), lines);
    if (*step.logged != '\0') {
      EXPECT_NE(text.rfind(step.logged), std::string::npos) << text;
    }
  }
  EXPECT_EQ(record.failures.size(), 1u);  // agent.list never recovered
}

// ---- events ----

TEST_F(AgentFeedTest, EventsCauseAPassOnlyWhenTheyConcernTheLists) {
  FeedDaemon daemon;
  auto feed = AgentFeed::start(daemon.endpoint(), false, false, kNoTimers);
  auto events = daemon.subscription(0);
  ASSERT_TRUE(events);
  ASSERT_TRUE(daemon.settles_at("tab.list", 2));
  const struct {
    const char* line;
    std::size_t passes;
  } kCases[] = {
      {R"({"event":"terminal.output_ready","data":{"pane":"%1"}})", 0},
      {R"({"event":"agent.started"})", 1},
      {R"({"event":"pane.focused"})", 1},
      {R"({"event":"tab.renamed"})", 1},
      {R"({"event":"task.added"})", 1},
      {R"({"event":"workspace.opened"})", 1},
      {R"({"event":"automation.ran"})", 1},
      {R"({"event":"terminal.exited"})", 1},
      {R"({"event":"session.renamed"})", 0},
      {R"({"event":"machine.online"})", 0},
      {R"({"event":"agentless"})", 0},
      {R"({"sequence":3})", 0},  // JSON but no event: skipped by the stream
  };
  std::size_t passes = daemon.count("tab.list");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::size_t requests = daemon.lines().size();
    ASSERT_TRUE(events->push(c.line));
    passes += c.passes;
    if (c.passes == 0) {
      std::this_thread::sleep_for(100ms);
      EXPECT_EQ(daemon.lines().size(), requests);  // no request of any kind
    }
    EXPECT_TRUE(daemon.settles_at("tab.list", passes, 100ms));
  }
  EXPECT_EQ(daemon.subscriptions(), 1u);
}

TEST_F(AgentFeedTest, PaneZoomedEventsKeepTheZoomedPanesAcrossPasses) {
  FeedDaemon daemon;
  auto feed = AgentFeed::start(daemon.endpoint(), false, false, kNoTimers);
  ASSERT_TRUE(next_snapshot(feed));
  auto events = daemon.subscription(0);
  ASSERT_TRUE(daemon.settles_at("tab.list", 2));
  const char kZoomOn[] = R"({"event":"pane.zoomed","data":{"pane":"%2","enabled":true}})";

  ASSERT_TRUE(events->push(kZoomOn));
  auto snapshot = next_snapshot(feed);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->zoomed_panes, std::vector<std::string>{"%2"});
  ASSERT_TRUE(daemon.settles_at("tab.list", 3));
  EXPECT_TRUE(no_snapshot(feed, 50ms));  // the pass found nothing else new

  // The same event again: no snapshot, but still a pass.
  ASSERT_TRUE(events->push(kZoomOn));
  ASSERT_TRUE(daemon.settles_at("tab.list", 4));
  EXPECT_TRUE(no_snapshot(feed, 50ms));

  // Events without a text pane and a boolean enabled change nothing.
  ASSERT_TRUE(events->push(R"({"event":"pane.zoomed","data":{"pane":"%3","enabled":"yes"}})"));
  ASSERT_TRUE(events->push(R"({"event":"pane.zoomed","data":{"enabled":true}})"));
  ASSERT_TRUE(daemon.settles_at("tab.list", 6));
  EXPECT_TRUE(no_snapshot(feed, 50ms));

  ASSERT_TRUE(events->push(R"({"event":"pane.zoomed","data":{"pane":"%2","enabled":false}})"));
  snapshot = next_snapshot(feed);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->zoomed_panes.empty());
}

TEST_F(AgentFeedTest, ZoomBeforeTheFirstSnapshotChangesNothing) {
  FeedDaemon daemon;
  for (const char* method :
       {"agent.list", "ui.bar.list", "tab.list", "task.list", "automation.list"}) {
    daemon.answer_with(method, Reply::error("down", "not yet"));
  }
  CapturedLog log;
  {
    auto feed = AgentFeed::start(daemon.endpoint(), false, false, kNoTimers);
    auto events = daemon.subscription(0);
    ASSERT_TRUE(daemon.settles_at("tab.list", 2));
    EXPECT_TRUE(no_snapshot(feed, 50ms));
    ASSERT_TRUE(events->push(R"({"event":"pane.zoomed","data":{"pane":"%2","enabled":true}})"));
    ASSERT_TRUE(daemon.settles_at("tab.list", 3));
    EXPECT_TRUE(no_snapshot(feed, 50ms));

    daemon.answer("tab.list", R"({"tabs":[]})");
    ASSERT_TRUE(events->push(R"({"event":"tab.new"})"));
    auto snapshot = next_snapshot(feed);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->zoomed_panes.empty());
  }
  ASSERT_TRUE(feed_threads_gone(before_, 3s));
}

TEST_F(AgentFeedTest, BrokenEventStreamIsSubscribedAgainWithACatchUpPass) {
  FeedDaemon daemon;
  auto feed = AgentFeed::start(daemon.endpoint(), false, false, FeedTiming{.scale = 0.2});
  auto first = daemon.subscription(0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(daemon.wait_count("tab.list", 2));
  // A line that is not JSON ends the stream; the feed subscribes again after 500 ms (100 ms here).
  const auto broken = Clock::now();
  ASSERT_TRUE(first->push("not json"));
  auto second = daemon.subscription(1);
  ASSERT_TRUE(second);
  EXPECT_GE(Clock::now() - broken, 80ms);
  EXPECT_TRUE(first->wait_closed(1s));
  ASSERT_TRUE(daemon.wait_count("tab.list", 3));
  const std::string subscribe = R"({"id":"1","method":"events.subscribe","params":{}})";
  const auto lines = daemon.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), subscribe), 2);
}

}  // namespace
}  // namespace korvo_client::control
