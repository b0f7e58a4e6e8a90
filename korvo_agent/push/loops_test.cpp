// Tests of the push loops end to end: a gateway on 127.0.0.1 with its event feed and
// "agent.list", a capture receiver standing in for the push relay, a saved machine reached
// through fake-ssh, and a clock that moves only when the test moves it.
#include "korvo_agent/push/loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/internal/blocking_pool.h"
#include "korvo_agent/push/relay.h"
#include "korvo_agent/push/store.h"
#include "korvo_agent/supervisor.h"
#include "korvo_agent/watch/watch_test_support.h"
#include "korvo_client/json.h"
#include "testing/capture_http_server.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_agent::push {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using hub::testing_support::HubNet;
using hub::testing_support::write_script;
using korvo_client::Json;
using korvo_testing::CaptureHttpServer;
using korvo_testing::read_file;
using korvo_testing::write_file;
using watch::testing_support::ManualClock;
using watch::testing_support::StderrFile;

constexpr auto kGenerous = korvo_p2p::kGenerous;

std::string token_of(std::size_t i) { return std::string(64, static_cast<char>('a' + i)); }

Json agents(std::vector<std::pair<std::string, std::string>> panes) {
  Json list = Json::array();
  for (auto& [pane, status] : panes) {
    list.push_back({{"pane", pane}, {"status", status}, {"agent", "claude"}, {"name", "fix"}});
  }
  return Json{{"agents", list}};
}

// A gateway that keeps every event feed open for the test and answers "agent.list" with the
// list the test set (or never, when it set none).
class AgentGateway {
 public:
  void set_agents(std::optional<Json> list) {
    std::scoped_lock lock(mu_);
    agents_ = std::move(list);
  }
  std::shared_ptr<korvo_testing::LiveReply> feed(std::size_t i) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, kGenerous, [&] { return feeds_.size() > i; });
    return feeds_.size() > i ? feeds_[i] : nullptr;
  }
  std::size_t count(std::string_view method) const {
    const auto lines = server.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
      return l.find("\"method\":\"" + std::string(method) + "\"") != std::string::npos;
    }));
  }
  // Waits until `method` came `n` times.
  bool wait_count(std::string_view method, std::size_t n) const {
    const auto until = std::chrono::steady_clock::now() + kGenerous;
    while (count(method) < n) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::optional<Json> agents_ = Json{{"agents", Json::array()}};  // guarded by mu_
  std::vector<std::shared_ptr<korvo_testing::LiveReply>> feeds_;  // guarded by mu_

 public:
  korvo_testing::JsonLineServer server{[this](const korvo_testing::Request& r) {
    std::scoped_lock lock(mu_);
    if (r.method == "events.subscribe") {
      feeds_.push_back(std::make_shared<korvo_testing::LiveReply>());
      cv_.notify_all();
      return korvo_testing::Reply::stream(feeds_.back(), "{\"id\":\"1\",\"result\":{}}\n");
    }
    if (r.method == "agent.list" && agents_) return korvo_testing::Reply::result(*agents_);
    return korvo_testing::Reply::silence();
  }};
};

struct LoopNet {
  explicit LoopNet(std::size_t devices = 2, bool gateway_up = true) : net(enrolled(devices)) {
    if (gateway_up) net.gateway_up(gateway.server, {});
  }
  static std::vector<hub::testing_support::Enrolled> enrolled(std::size_t n) {
    std::vector<hub::testing_support::Enrolled> out;
    for (std::size_t i = 0; i < n; ++i)
      out.push_back({"phone" + std::to_string(i), enroll::Level::View});
    return out;
  }

  const std::string& device(std::size_t i) const { return net.device(i).id; }
  void register_device(std::size_t i) {
    ASSERT_TRUE(store->register_device(device(i), token_of(i), i % 2 == 1));
  }
  PushContext context() {
    return PushContext{.endpoint = *relay_url(),
                       .session = std::nullopt,
                       .link = net.link,
                       .auth = net.auth,
                       .store = store,
                       .clock = &clock,
                       .pool = std::make_shared<internal::BlockingPool>()};
  }
  void start() { task.emplace(context()); }
  // Moves the clock on once a loop waits for `from` + `by`.
  void advance_when_waiting(watch::TimePoint from, std::chrono::seconds by) {
    ASSERT_TRUE(clock.waits_for(from + by)) << "nothing waited " << by.count() << " s";
    clock.advance(by);
  }

  ManualClock clock;
  CaptureHttpServer relay;
  AgentGateway gateway;
  korvo_testing::ScopedEnv env{{"KORVO_PUSH_URL", relay.url("/v1/push")}};
  HubNet net;
  korvo_testing::TempDir dir;
  std::shared_ptr<PushStore> store = PushStore::load(dir.path() / "push.json");
  // Last: its loops end before anything they use.
  std::optional<PushTask> task;
};

std::string expected_body(std::size_t i, std::string_view title, std::string_view collapse) {
  return "{\n  \"token\": \"" + token_of(i) +
         "\",\n  \"sandbox\": " + (i % 2 == 1 ? "true" : "false") + ",\n  \"title\": \"" +
         std::string(title) + "\",\n  \"body\": \"fix\",\n  \"collapse_id\": \"" +
         std::string(collapse) + "\"\n}";
}

TEST(FollowLocal, WithNoRegistrationNothingIsFollowedAndTheFirstCheckOnlyRecords) {
  LoopNet p;
  p.gateway.set_agents(agents({{"p1", "blocked"}}));
  p.net.save_machines(Json::parse(
      R"([{"id": "beta", "destination": "beta.example", "remote_binary": "/opt/dasko",
           "enabled": true}])"));
  const fs::path ssh_calls = p.dir.path() / "ssh-calls";
  p.net.write_ssh("echo \"$*\" >> '" + ssh_calls.string() + "'; exit 255");
  p.start();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(p.gateway.server.lines().size(), 0u);
  EXPECT_FALSE(fs::exists(p.net.daemon_calls()));  // the saved machines are not even listed
  EXPECT_FALSE(fs::exists(ssh_calls));

  p.register_device(0);
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  EXPECT_EQ(p.gateway.count("events.subscribe"), 1u);
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(p.relay.requests().empty());  // already blocked when first seen: recorded only
}

TEST(FollowLocal, AnAgentThatFinishesIsPostedToEveryRegistration) {
  LoopNet p;
  p.register_device(0);
  p.register_device(1);
  p.gateway.set_agents(agents({{"p1", "working"}}));
  p.start();
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  p.gateway.set_agents(agents({{"p1", "done"}}));
  ASSERT_TRUE(p.gateway.feed(0)->push(R"({"event":"agent.status_changed"})"));
  ASSERT_TRUE(p.clock.waits_for(p.clock.start() + kEventGrace));
  p.clock.advance(kEventGrace);
  ASSERT_TRUE(p.relay.wait_requests(2, 10s));

  const auto requests = p.relay.requests();
  std::vector<std::size_t> order{0, 1};
  if (p.device(1) < p.device(0)) std::swap(order[0], order[1]);  // posted in device order
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(requests[k].headers.at("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(requests[k].body, expected_body(order[k], "Claude finished", "korvo-done-local-p1"));
  }
}

TEST(FollowLocal, TenAgentEventsWithinTheGraceGiveOneCheck) {
  LoopNet p(1);
  p.register_device(0);
  p.start();
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  auto feed = p.gateway.feed(0);
  ASSERT_TRUE(feed->push(R"({"event":"terminal.output_ready"})"));  // not about agents
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(feed->push(R"({"event":"pane.updated"})"));
  ASSERT_TRUE(p.clock.waits_for(p.clock.start() + kEventGrace));
  std::this_thread::sleep_for(100ms);  // the other nine arrive within the grace
  p.clock.advance(kEventGrace);
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 2));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(p.gateway.count("agent.list"), 2u);
}

TEST(FollowLocal, AFeedThatEndsIsOpenedAgainFiveSecondsLater) {
  LoopNet p(1);
  p.register_device(0);
  p.start();
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  p.gateway.feed(0)->close();
  p.advance_when_waiting(p.clock.start(), kFeedRetry);
  ASSERT_NE(p.gateway.feed(1), nullptr);
  EXPECT_TRUE(p.gateway.wait_count("agent.list", 2));  // a check after every subscription
}

TEST(FollowLocal, ARefusedFeedIsReportedAndTriedAgainAfter10Then20Seconds) {
  LoopNet p(1, false);
  p.register_device(0);
  StderrFile err;
  p.start();
  const std::string line =
      "korvo-agent: push cannot follow the event feed: the Dasko gateway is not running\n";
  EXPECT_EQ(err.wait_lines(1), line);
  p.advance_when_waiting(p.clock.start(), 10s);
  EXPECT_EQ(err.wait_lines(2), line + line);
  p.advance_when_waiting(p.clock.now(), 20s);
  EXPECT_EQ(err.wait_lines(3), line + line + line);
}

TEST(FollowLocal, AFeedLineAfterTheLastUnregistrationDropsTheFeedUntilTheNextRegistration) {
  LoopNet p(1);
  p.register_device(0);
  p.start();
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  p.store->unregister(p.device(0));
  auto first = p.gateway.feed(0);
  ASSERT_TRUE(first->push(R"({"event":"agent.status_changed"})"));
  EXPECT_TRUE(first->wait_closed(kGenerous));
  EXPECT_EQ(p.gateway.count("agent.list"), 1u);

  p.gateway.set_agents(agents({{"p1", "blocked"}}));
  p.register_device(0);
  ASSERT_NE(p.gateway.feed(1), nullptr);
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 2));
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(p.relay.requests().empty());  // the watch was cleared: its first list only records
}

TEST(CheckAgents, AGatewayThatNeverAnswersIsSkippedAfterTenSecondsLeavingTheWatch) {
  LoopNet p(1);
  p.gateway.set_agents(std::nullopt);
  AttentionWatch watch("local");
  watch.observe(agents({{"p1", "working"}}));
  const auto started = std::chrono::steady_clock::now();
  check_agents(p.context(), watch, {});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, kAgentListWait);
  EXPECT_LT(took, kAgentListWait + 5s);
  EXPECT_EQ(watch.last, (std::map<std::string, std::string>{{"p1", "working"}}));
}

TEST(Deliver, GoneRemovesTheRegistrationOtherAnswersAreLoggedAndKept) {
  LoopNet p;
  p.register_device(0);
  p.register_device(1);
  const auto first = std::min(p.device(0), p.device(1));
  const auto second = std::max(p.device(0), p.device(1));
  p.relay.answer({410, 500});
  StderrFile err;
  deliver(p.context(), {{"korvo-done-local-p1", "Claude finished", "fix"}}, {});
  EXPECT_EQ(p.relay.requests().size(), 2u);
  EXPECT_EQ(err.text(), "korvo-agent: push to " + second + " failed: the relay answered 500\n");
  const auto left = PushStore::load(p.dir.path() / "push.json")->snapshot();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].device, second);
  EXPECT_NE(first, second);
}

TEST(Deliver, ARevokedDeviceIsDroppedBeforeThePostsWithoutOne) {
  LoopNet p;
  p.register_device(0);
  p.register_device(1);
  ASSERT_TRUE(p.net.auth->revoke_device(p.device(0)));
  deliver(p.context(), {{"korvo-done-local-p1", "Claude finished", "fix"}}, {});
  const auto requests = p.relay.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, expected_body(1, "Claude finished", "korvo-done-local-p1"));
  EXPECT_EQ(p.store->snapshot().size(), 1u);
  EXPECT_EQ(read_file(p.dir.path() / "push.json").find(p.device(0)), std::string::npos);
}

TEST(Deliver, AReceiverThatNeverAnswersCostsFifteenSecondsAndTheNextIsStillServed) {
  LoopNet p;
  p.register_device(0);
  p.register_device(1);
  const auto first = std::min(p.device(0), p.device(1));
  p.relay.answer({CaptureHttpServer::kSilent});
  StderrFile err;
  const auto started = std::chrono::steady_clock::now();
  deliver(p.context(), {{"korvo-done-local-p1", "Claude finished", "fix"}}, {});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, kPostLimit);
  EXPECT_LT(took, kPostLimit + 5s);
  EXPECT_EQ(p.relay.requests().size(), 2u);
  const std::string text = err.text();
  EXPECT_TRUE(text.starts_with("korvo-agent: push to " + first + " failed: ")) << text;
  EXPECT_NE(text.find("timed out"), std::string::npos) << text;
  EXPECT_EQ(p.store->snapshot().size(), 2u);
}

// A saved machine "beta" whose daemon answers "agent.list" through fake-ssh from a file the test
// writes, or fails as an unreachable host does while the file "down" exists.
struct MachineNet : LoopNet {
  MachineNet() : LoopNet(1) {
    write_remote("remote-dasko", "agents-1.json");
    write_remote("remote-dasko-2", "agents-2.json");
    save_beta("remote-dasko");
    net.write_ssh("exec '" + std::string(FAKE_SSH_PATH) + "' \"$@\"");
    register_device(0);
  }
  fs::path at(std::string_view name) const { return dir.path() / name; }
  // Each poll adds the binary's name to "polls" once it has answered, or "<name> down" before
  // it fails.
  void write_remote(std::string_view binary, std::string_view answers) {
    const std::string name(binary);
    const std::string polls = at("polls").string();
    write_script(at(binary), "read request\nif [ -e '" + at("down").string() + "' ]; then echo '" +
                                 name + " down' >> '" + polls +
                                 "'; echo 'ssh: connect to host beta.example: Connection "
                                 "refused' >&2; exit 255; fi\ncat '" +
                                 at(answers).string() + "'\necho '" + name + "' >> '" + polls +
                                 "'");
  }
  void save_beta(std::string_view binary) {
    net.save_machines(Json::array({{{"id", "beta"},
                                    {"destination", "beta.example"},
                                    {"remote_binary", at(binary).string()},
                                    {"enabled", true}},
                                   {{"id", "off"},
                                    {"destination", "off.example"},
                                    {"remote_binary", at(binary).string()},
                                    {"enabled", false}}}));
  }
  void answer(std::string_view file, const Json& list) {
    write_file(at(file), Json{{"id", "1"}, {"result", list}}.dump() + "\n");
  }
  std::vector<std::string> polls() const {
    std::vector<std::string> out;
    std::istringstream in(read_file(at("polls")));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  bool wait_polls(std::size_t n) const {
    const auto until = std::chrono::steady_clock::now() + kGenerous;
    while (polls().size() < n) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // Moves the clock on by `by` (beta's watch waits for that), waits for the poll it wakes and,
  // when `next` is given, until the watch waits that long again: the poll and what it posts are
  // over. The test keeps the watch's deadlines apart from the minute of the machine list.
  void step(std::chrono::seconds by, std::optional<std::chrono::seconds> next) {
    const std::size_t before = polls().size();
    clock.advance(by);
    ASSERT_TRUE(wait_polls(before + 1));
    if (next) {
      ASSERT_TRUE(clock.waits_for(clock.now() + *next)) << "no wait of " << next->count();
    }
  }
  void started(std::chrono::seconds next) {
    start();
    ASSERT_TRUE(wait_polls(1));  // at once
    ASSERT_TRUE(clock.waits_for(clock.now() + next));
  }
};

std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WatchMachine, PollsEvery30SecondsOr10WhileAnAgentWorksAndPostsWhatChanged) {
  MachineNet m;
  m.answer("agents-1.json", agents({{"p9", "done"}}));
  m.started(kIdlePoll);
  m.answer("agents-1.json", agents({{"p9", "working"}}));
  m.step(kIdlePoll, kBusyPoll);
  EXPECT_TRUE(m.relay.requests().empty());
  m.answer("agents-1.json", agents({{"p9", "done"}}));
  m.step(kBusyPoll, kIdlePoll);
  ASSERT_EQ(m.relay.requests().size(), 1u);
  EXPECT_EQ(m.relay.requests()[0].body, expected_body(0, "Claude finished", "korvo-done-beta-p9"));
  EXPECT_EQ(m.polls(), std::vector<std::string>(3, "remote-dasko"));  // "off" is never asked
}

TEST(WatchMachine, AnUnreachableMachineIsReportedOnceUntilItAnswersAgain) {
  MachineNet m;
  m.answer("agents-1.json", agents({}));
  StderrFile err;
  m.started(kIdlePoll);
  write_file(m.at("down"), "");
  m.step(kIdlePoll, 60s);  // backing off from the last interval: 60 s, 120 s
  m.step(60s, 120s);
  fs::remove(m.at("down"));
  m.answer("agents-1.json", agents({{"p9", "working"}}));
  m.step(120s, kBusyPoll);
  write_file(m.at("down"), "");
  m.step(kBusyPoll, std::nullopt);
  const std::string text = err.wait_lines(2);
  EXPECT_EQ(occurrences(text, "korvo-agent: push cannot reach machine beta: "), 2u) << text;
  EXPECT_NE(text.find("Connection refused"), std::string::npos) << text;
  EXPECT_EQ(m.polls(),
            (std::vector<std::string>{"remote-dasko", "remote-dasko down", "remote-dasko down",
                                      "remote-dasko", "remote-dasko down"}));
}

TEST(FollowMachines, AChangedRouteRestartsTheWatchUnprimed) {
  MachineNet m;
  m.answer("agents-1.json", agents({{"p9", "working"}}));
  m.answer("agents-2.json", agents({{"p9", "done"}}));
  m.started(kBusyPoll);
  m.save_beta("remote-dasko-2");
  // Beta's watch keeps its route until the machine list is read again, a minute after the first.
  for (int i = 0; i < 4; ++i) m.step(kBusyPoll, kBusyPoll);
  m.step(kBusyPoll, std::nullopt);
  ASSERT_TRUE(m.clock.waits_for(m.clock.start() + 60s));
  // Both the list and beta's watch wake a minute after the start.
  m.clock.advance(kBusyPoll);
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  const auto polled_new_route = [&] {
    const auto polls = m.polls();
    return std::find(polls.begin(), polls.end(), "remote-dasko-2") != polls.end();
  };
  while (!polled_new_route() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(polled_new_route());
  std::this_thread::sleep_for(300ms);       // a poll the old watch had begun ends meanwhile
  EXPECT_TRUE(m.relay.requests().empty());  // working before, done now: a new watch only records

  ASSERT_TRUE(m.clock.waits_for(m.clock.now() + kIdlePoll));
  m.answer("agents-2.json", agents({{"p9", "blocked"}}));
  m.step(kIdlePoll, std::nullopt);
  ASSERT_TRUE(m.relay.wait_requests(1, 10s));
  EXPECT_EQ(m.relay.requests()[0].body,
            expected_body(0, "Claude is waiting your input", "korvo-blocked-beta-p9"));
}

}  // namespace
}  // namespace korvo_agent::push
