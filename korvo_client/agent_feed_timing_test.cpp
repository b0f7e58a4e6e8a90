// Tests of the agent feed's timers and slowdown, its commands, what dropping a feed ends, and the
// endpoint labels and the UTC offset.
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

// ---- timers ----

TEST_F(AgentFeedTest, FullFeedPollsAgentsAndRunsFullPassesOnItsTimers) {
  SlowdownGuard guard;
  const struct {
    std::uint32_t factor;
    milliseconds poll;  // 1.2 s × factor, scaled by 1/20
    milliseconds full;  // 10 s × factor, scaled by 1/20
  } kCases[] = {{1, 60ms, 500ms}, {3, 180ms, 1500ms}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.factor);
    set_feed_slowdown(c.factor);
    FeedDaemon daemon(FeedDaemon::Listen::Tcp);
    auto feed = AgentFeed::start(daemon.endpoint(), false, false, FeedTiming{.scale = 0.05});
    ASSERT_TRUE(daemon.wait_count("tab.list", 3, 10s));
    const auto passes = daemon.times("tab.list");
    const auto agent_reads = daemon.times("agent.list");
    const auto span = passes[2] - passes[0];
    EXPECT_GE(span, 2 * c.full * 9 / 10);
    EXPECT_LE(span, 2 * c.full * 2);
    // Agent reads between the first and the third pass, less the second pass's own. A pass's
    // reads run on threads of their own and may reach the daemon a little apart on a loaded
    // machine: the margin keeps the first and third passes' agent reads out of the count.
    const auto polls =
        std::count_if(agent_reads.begin(), agent_reads.end(),
                      [&](auto t) { return t > passes[0] + 25ms && t < passes[2] - 25ms; }) -
        1;
    const auto expected = span / c.poll;
    EXPECT_GE(polls, expected / 2) << expected;
    EXPECT_LE(polls, expected + 1) << expected;
  }
}

TEST_F(AgentFeedTest, AgentPollSendsOnlyWhenTheAgentsChanged) {
  FeedDaemon daemon(FeedDaemon::Listen::Tcp);
  auto feed = AgentFeed::start(daemon.endpoint(), false, false, FeedTiming{.scale = 0.05});
  ASSERT_TRUE(next_snapshot(feed));
  ASSERT_TRUE(daemon.wait_count("agent.list", 4));
  EXPECT_EQ(daemon.count("tab.list"), 1u);
  EXPECT_FALSE(feed.try_recv());
  daemon.answer("agent.list", R"({"agents":[]})");
  auto snapshot = next_snapshot(feed);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->agents.empty());
  EXPECT_EQ(snapshot->tabs.size(), 1u);  // the rest of the stored snapshot goes along
  // A failing poll is dropped silently and sends nothing.
  daemon.answer_with("agent.list", Reply::error("down", "x"));
  const auto polls = daemon.count("agent.list");
  ASSERT_TRUE(daemon.wait_count("agent.list", polls + 2));
  EXPECT_FALSE(feed.try_recv());
}

// The program's own timing, roughly: the first agent poll comes 1.2 s after the start and the
// next 1.2 s later. The upper bounds leave room for a loaded two-core machine.
TEST_F(AgentFeedTest, AgentPollRunsEveryOnePointTwoSecondsInRealTime) {
  FeedDaemon daemon;
  const auto started = Clock::now();
  auto feed = AgentFeed::start(daemon.endpoint(), false, false);
  // Two passes at the start (the reconciliation's and the event thread's catch-up), then polls.
  ASSERT_TRUE(daemon.wait_count("agent.list", 4, 6s));
  const auto reads = daemon.times("agent.list");
  EXPECT_LT(reads[1] - started, 1000ms);
  EXPECT_GE(reads[2] - started, 1150ms);
  EXPECT_LE(reads[2] - started, 2500ms);
  EXPECT_GE(reads[3] - reads[2], 1100ms);
  EXPECT_LE(reads[3] - reads[2], 2400ms);
  EXPECT_EQ(daemon.count("tab.list"), 2u);
}

TEST(FeedSlowdown, IsClampedToOneThroughTwenty) {
  SlowdownGuard guard;
  const struct {
    std::uint32_t set, stored;
  } kCases[] = {{0, 1}, {1, 1}, {3, 3}, {20, 20}, {25, 20}, {4000000000u, 20}};
  for (const auto& c : kCases) {
    set_feed_slowdown(c.set);
    EXPECT_EQ(feed_slowdown(), c.stored) << c.set;
  }
}

TEST_F(AgentFeedTest, DroppingTheFactorWakesEveryLiveFeedAndRaisingItWakesNone) {
  SlowdownGuard guard;
  FeedDaemon daemon(FeedDaemon::Listen::Tcp);
  auto a = AgentFeed::start(daemon.endpoint(), false, false);
  auto b = AgentFeed::start(daemon.endpoint(), false, true);
  ASSERT_TRUE(daemon.settles_at("tab.list", 2));
  set_feed_slowdown(3);
  EXPECT_TRUE(daemon.settles_at("tab.list", 2));
  set_feed_slowdown(1);
  EXPECT_TRUE(daemon.settles_at("tab.list", 4));
}

// Every re-attach of a window starts a feed and drops the old one: the registry must not grow.
TEST_F(AgentFeedTest, DroppedFeedsLeaveTheRegistryWhenAFeedStartsOrTheFactorDrops) {
  SlowdownGuard guard;
  FeedDaemon daemon(FeedDaemon::Listen::Tcp);
  auto kept = AgentFeed::start(daemon.endpoint(), false, true);
  const std::size_t live = internal::feed_registry_size();  // dropped feeds were pruned
  for (int attach = 0; attach < 3; ++attach) {
    auto a = AgentFeed::start(daemon.endpoint(), false, true);
    auto b = AgentFeed::start(daemon.endpoint(), false, true);
    EXPECT_EQ(internal::feed_registry_size(), live + 2);
  }
  {
    auto c = AgentFeed::start(daemon.endpoint(), false, true);
    EXPECT_EQ(internal::feed_registry_size(), live + 1);
  }
  // c's entry goes at the next factor drop, once its reconciliation has ended.
  EXPECT_TRUE(eventually([&] {
    set_feed_slowdown(3);
    set_feed_slowdown(1);
    return internal::feed_registry_size() == live;
  }));
}

// ---- commands ----

TEST(FeedCommands, EachKindSendsItsLayoutMethod) {
  const struct {
    FeedCommand command;
    const char* params;  // the request's method and params; "" for none
  } kCases[] = {
      {feed_command::FocusPane{"%3"}, R"("method":"pane.focus","params":{"pane":"%3"})"},
      {feed_command::FocusTab{4}, R"("method":"tab.focus","params":{"tab":"4"})"},
      {feed_command::NewTab{}, R"("method":"tab.new","params":{})"},
      {feed_command::CloseTab{2}, R"("method":"tab.close","params":{"tab":"2"})"},
      {feed_command::RenameTab{12, "logs"},
       R"("method":"tab.rename","params":{"tab":"12","name":"logs"})"},
      {feed_command::MoveTab{1, 3}, R"("method":"tab.move","params":{"tab":"1","to":"3"})"},
      {feed_command::Split{"right"}, R"("method":"pane.split","params":{"direction":"right"})"},
      {feed_command::Refresh{}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.params);
    korvo_testing::ScriptedApi api;
    api.answer(Reply::error("refused", "no"));  // failures are dropped
    run_feed_command(api.client, c.command);
    if (*c.params == '\0') {
      EXPECT_TRUE(api.lines().empty());
    } else {
      ASSERT_EQ(api.lines().size(), 1u);
      EXPECT_EQ(api.lines()[0], std::string(R"({"id":"1",)") + c.params + "}");
    }
  }
}

TEST_F(AgentFeedTest, CommandBurstRunsInOrderOnOneClientAndCausesOnePass) {
  FeedDaemon daemon(FeedDaemon::Listen::Tcp);
  auto feed = AgentFeed::start(daemon.endpoint(), false, false);
  ASSERT_TRUE(next_snapshot(feed));
  daemon.hold("pane.focus");
  feed.focus_pane("%3");
  ASSERT_TRUE(daemon.wait_count("pane.focus", 1));
  feed.rename_tab(12, "logs");
  feed.queue(feed_command::Refresh{});  // met in the drain: dropped
  feed.split("right");
  daemon.release_held();
  ASSERT_TRUE(daemon.settles_at("tab.list", 2));
  std::vector<std::string> commands;
  for (const auto& line : daemon.lines()) {
    for (const char* method : {"pane.focus", "tab.rename", "pane.split"}) {
      if (line.find(method) != std::string::npos) commands.push_back(line);
    }
  }
  EXPECT_EQ(commands, (std::vector<std::string>{
                          R"({"id":"1","method":"pane.focus","params":{"pane":"%3"}})",
                          R"({"id":"2","method":"tab.rename","params":{"tab":"12","name":"logs"}})",
                          R"({"id":"3","method":"pane.split","params":{"direction":"right"}})"}));
}

TEST_F(AgentFeedTest, RefreshWakesThePassThreeTimesSpacedLikeTheDaemonSettles) {
  FeedDaemon daemon(FeedDaemon::Listen::Tcp);
  auto feed = AgentFeed::start(daemon.endpoint(), false, false, FeedTiming{.scale = 0.2});
  ASSERT_TRUE(daemon.settles_at("tab.list", 1));
  const auto queued = Clock::now();
  feed.queue(feed_command::Refresh{});
  ASSERT_TRUE(daemon.settles_at("tab.list", 4, 300ms));
  const auto passes = daemon.times("tab.list");
  EXPECT_LT(passes[1] - queued, 400ms);
  // Wake-ups 350 ms and then 900 ms apart, scaled by 1/5, counted from the request: a pass that
  // starts late does not move the next wake-up.
  EXPECT_GE(passes[2] - queued, 63ms);
  EXPECT_LE(passes[2] - queued, 500ms);
  EXPECT_GE(passes[3] - queued, 225ms);
  EXPECT_LE(passes[3] - queued, 900ms);
}

// ---- dropping a feed ----

TEST_F(AgentFeedTest, DroppedIdleFeedClosesItsSubscriptionAndEndsItsThreads) {
  FeedDaemon daemon;
  for (int attach = 0; attach < 3; ++attach) {
    SCOPED_TRACE(attach);
    std::shared_ptr<LiveReply> events;
    {
      auto feed = AgentFeed::start(daemon.endpoint(), false, false);
      ASSERT_TRUE(next_snapshot(feed));
      events = daemon.subscription(static_cast<std::size_t>(attach));
      ASSERT_TRUE(events);
      EXPECT_TRUE(eventually([&] { return feed_threads().size() == before_.size() + 3; }));
      feed.queue(feed_command::Refresh{});  // its thread waits 1.25 s unless the drop ends it
      std::this_thread::sleep_for(20ms);
    }
    const auto dropped = Clock::now();
    EXPECT_TRUE(events->wait_closed(500ms));
    EXPECT_TRUE(feed_threads_gone(before_, 1300ms));
    EXPECT_LE(Clock::now() - dropped, 1300ms);
  }
  EXPECT_EQ(daemon.subscriptions(), 3u);
}

TEST_F(AgentFeedTest, MovedFeedKeepsRunningAndReplacedFeedEnds) {
  FeedDaemon daemon;
  auto feed = AgentFeed::start(daemon.endpoint(), false, false);
  auto first_events = daemon.subscription(0);
  AgentFeed moved = std::move(feed);
  ASSERT_TRUE(next_snapshot(moved));
  feed.focus_pane("%1");  // a moved-from feed ignores commands
  EXPECT_FALSE(feed.try_recv());
  moved = AgentFeed::start(daemon.endpoint(), false, false);
  EXPECT_TRUE(first_events->wait_closed(1s));
  EXPECT_TRUE(next_snapshot(moved));
}

// ---- labels and the UTC offset ----

TEST(EndpointLabel, NamesEachKindForTheLog) {
  EXPECT_EQ(endpoint_label(Endpoint(UnixEndpoint{"/tmp/x/dasko.sock"})), "local");
  EXPECT_EQ(endpoint_label(Endpoint(TcpEndpoint{"10.0.0.2:7000"})), "gateway 10.0.0.2:7000");
  EXPECT_EQ(endpoint_label(Endpoint(SshEndpoint{transport::SshTarget{
                .destination = "me@box", .binary = "dasko", .session = "work"}})),
            "ssh me@box");
}

TEST(UtcOffset, ReadsWhatDatePrints) {
  const struct {
    std::string_view output;
    std::int64_t offset;
  } kCases[] = {
      {"+0530", 19800}, {"-0800", -28800}, {"+0530\n", 19800},
      {" +0000 \n", 0}, {"+01:00", 0},     {"0100", 0},
      {"", 0},          {"+053\xff", 0},   {"+9999", 99 * 3600 + 99 * 60},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(utc_offset_from_date_output(c.output), c.offset) << c.output;
  }
}

TEST(UtcOffset, LocalOffsetIsTheTimeZonesAndStaysFixed) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  EXPECT_EQ(local_utc_offset(), local.tm_gmtoff);
  EXPECT_EQ(local_utc_offset(), local_utc_offset());
}

}  // namespace
}  // namespace korvo_client::control
