#include "korvo_client/agent_feed.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_client/process.h"
#include "testing/captured_log.h"
#include "testing/json_line_server.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo_client::control {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::LiveReply;
using korvo_testing::Reply;
using korvo_testing::Request;
using korvo_testing::TempDir;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

template <class Pred>
bool eventually(Pred pred, Clock::duration timeout = 5s) {
  const auto deadline = Clock::now() + timeout;
  while (!pred()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The daemon's request API for a feed: answers each method with a result the test may change,
// notes when each request arrived, holds every event subscription open for the test to push to,
// and can hold one method's replies back until the test lets them go.
class FeedDaemon {
 public:
  enum class Listen { Unix, Tcp };

  explicit FeedDaemon(Listen listen = Listen::Unix) {
    answer("agent.list", R"({"agents":[{"pane":"%1","agent":"claude"}]})");
    answer("ui.bar.list", R"({"widgets":[{"key":"k","content":[{"text":"hi"}]}]})");
    answer("tab.list", R"({"tabs":[{"tab":"1","name":"main"}]})");
    answer("session.snapshot", "{}");
    answer("terminal.backend.inventory", "{}");
    answer("task.list", R"({"tasks":[{"status":"done"},{"status":"open"}]})");
    answer("automation.list", R"({"automations":[{"enabled":true},{"enabled":false}]})");
    answer("pane.current", R"({"pane":"%1"})");
    auto handler = [this](const Request& r) { return reply(r); };
    if (listen == Listen::Unix) {
      server_.emplace(dir_.path() / "dasko.sock", handler);
      endpoint_.emplace(UnixEndpoint{dir_.path() / "dasko.sock"});
    } else {
      server_.emplace(handler);
      endpoint_.emplace(TcpEndpoint{"127.0.0.1:" + std::to_string(server_->port())});
    }
  }
  ~FeedDaemon() {
    release_held();
    server_.reset();
  }

  const Endpoint& endpoint() const { return *endpoint_; }

  void answer(const std::string& method, const std::string& result_json) {
    answer_with(method, Reply::result(korvo_client::parse_json_or_discarded(result_json)));
  }
  void answer_with(const std::string& method, Reply reply) {
    std::scoped_lock lock(mu_);
    replies_.insert_or_assign(method, std::move(reply));
  }
  // Requests of `method` wait for release_held() before they are answered.
  void hold(const std::string& method) {
    std::scoped_lock lock(mu_);
    held_ = method;
  }
  void release_held() {
    {
      std::scoped_lock lock(mu_);
      held_.clear();
    }
    cv_.notify_all();
  }

  std::size_t count(const std::string& method) const {
    std::scoped_lock lock(mu_);
    return std::count_if(arrivals_.begin(), arrivals_.end(),
                         [&](const auto& a) { return a.first == method; });
  }
  std::vector<Clock::time_point> times(const std::string& method) const {
    std::scoped_lock lock(mu_);
    std::vector<Clock::time_point> out;
    for (const auto& [m, t] : arrivals_) {
      if (m == method) out.push_back(t);
    }
    return out;
  }
  bool wait_count(const std::string& method, std::size_t n, Clock::duration timeout = 5s) const {
    return eventually([&] { return count(method) >= n; }, timeout);
  }
  // Waits for `method` to reach `n` requests, then checks that no further one comes for `quiet`.
  bool settles_at(const std::string& method, std::size_t n, Clock::duration quiet = 250ms) const {
    if (!wait_count(method, n)) return false;
    std::this_thread::sleep_for(quiet);
    return count(method) == n;
  }
  // The `index`th event subscription, once it was made.
  std::shared_ptr<LiveReply> subscription(std::size_t index) const {
    std::shared_ptr<LiveReply> live;
    eventually([&] {
      std::scoped_lock lock(mu_);
      if (subscriptions_.size() > index) live = subscriptions_[index];
      return live != nullptr;
    });
    if (live) live->wait_open(5s);
    return live;
  }
  std::size_t subscriptions() const {
    std::scoped_lock lock(mu_);
    return subscriptions_.size();
  }
  std::vector<std::string> lines() const { return server_->lines(); }

 private:
  Reply reply(const Request& r) {
    std::unique_lock lock(mu_);
    arrivals_.emplace_back(r.method, Clock::now());
    if (r.method == "events.subscribe") {
      auto live = std::make_shared<LiveReply>();
      subscriptions_.push_back(live);
      return Reply::stream(live);
    }
    cv_.wait_for(lock, 5s, [&] { return held_ != r.method; });
    auto it = replies_.find(r.method);
    return it == replies_.end() ? Reply::error("unknown_method", "unknown method") : it->second;
  }

  TempDir dir_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::map<std::string, Reply> replies_;                             // guarded by mu_
  std::vector<std::pair<std::string, Clock::time_point>> arrivals_;  // guarded by mu_
  std::vector<std::shared_ptr<LiveReply>> subscriptions_;            // guarded by mu_
  std::string held_;                                                 // guarded by mu_
  std::optional<Endpoint> endpoint_;
  std::optional<JsonLineServer> server_;
};

// The thread ids of the feed threads now running (the kernel keeps a prefix of their names).
std::set<std::uint64_t> feed_threads() {
  std::set<std::uint64_t> out;
  const auto ids = process::thread_ids();
  for (const auto& t : process::threads(ids)) {
    if (t.name == "korvo-reconcile" || t.name == "korvo-commands" || t.name == "korvo-events") {
      out.insert(t.id);
    }
  }
  return out;
}

// Every feed thread that was not running at `before` has ended.
bool feed_threads_gone(const std::set<std::uint64_t>& before, Clock::duration timeout) {
  return eventually(
      [&] {
        const auto now = feed_threads();
        return std::all_of(now.begin(), now.end(), [&](auto id) { return before.contains(id); });
      },
      timeout);
}

std::optional<FeedSnapshot> next_snapshot(AgentFeed& feed, Clock::duration timeout = 5s) {
  std::optional<FeedSnapshot> got;
  eventually([&] { return (got = feed.try_recv()).has_value(); }, timeout);
  return got;
}

// No snapshot arrives within `quiet`.
bool no_snapshot(AgentFeed& feed, Clock::duration quiet = 250ms) {
  std::this_thread::sleep_for(quiet);
  return !feed.try_recv().has_value();
}

// Every feed test leaves no feed thread behind, so that the next one counts only its own.
class AgentFeedTest : public ::testing::Test {
 protected:
  void SetUp() override { before_ = feed_threads(); }
  void TearDown() override { EXPECT_TRUE(feed_threads_gone(before_, 3s)); }
  std::set<std::uint64_t> before_;
};

// Puts the process-wide factor back for the tests that follow.
struct SlowdownGuard {
  ~SlowdownGuard() { set_feed_slowdown(1); }
};

// Routes the default logger into a string. Set up before the feed starts and torn down only
// after its threads ended, so that no thread logs while the logger is replaced.
using korvo_testing::CapturedLog;

// Timers so slow that only events cause passes within a test.
constexpr FeedTiming kNoTimers{.scale = 100};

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
