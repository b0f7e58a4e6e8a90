// Tests of the push loops end to end on this computer: following the gateway's event feed,
// checking its agents, and delivering to the relay's stand-in (loops_test_support.h).
#include "korvo_agent/push/loops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/push/loops_test_support.h"
#include "korvo_agent/push/relay.h"
#include "korvo_agent/watch/stderr_file_test_support.h"
#include "korvo_client/json.h"
#include "korvo_p2p/p2p_test_support.h"
#include "testing/capture_http_server.h"
#include "testing/temp_dir.h"

namespace korvo_agent::push {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::CaptureHttpServer;
using korvo_testing::read_file;
using watch::testing_support::StderrFile;

using korvo_p2p::kGenerous;
using testing_support::agents;
using testing_support::expected_body;
using testing_support::LoopNet;
using testing_support::token_of;

TEST(FollowLocal, WithNoRegistrationNothingIsFollowedAndTheFirstCheckOnlyRecords) {
  LoopNet p;
  p.gateway.set_agents(agents({{"p1", "blocked"}}));
  p.net.save_machines(korvo_client::parse_json(
      R"([{"id": "beta", "destination": "beta.example", "remote_binary": "/opt/dasko",
           "enabled": true}])").value());
  // This ssh records its arguments and fails, so a single attempt to reach beta would leave the
  // file behind.
  const fs::path ssh_calls = p.dir.path() / "ssh-calls";
  p.net.write_ssh("echo \"$*\" >> '" + ssh_calls.string() + "'; exit 255");
  p.start();
  // There is no event to wait for when nothing should happen, so the loops get some real time in
  // which to go wrong.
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
  // The first list has to be recorded as "working" before it changes. Were "done" the first state
  // seen, it would only be recorded and nothing would be posted.
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  p.gateway.set_agents(agents({{"p1", "done"}}));
  ASSERT_TRUE(p.gateway.feed(0)->push(R"({"event":"agent.status_changed"})"));
  // The loop works out the end of the grace from the clock when it takes the event. Advancing
  // before it sleeps would put that end at start + 800 ms, which this test never reaches.
  ASSERT_TRUE(p.clock.waits_for(p.clock.start() + kEventGrace));
  p.clock.advance(kEventGrace);
  ASSERT_TRUE(p.relay.wait_requests(2, 10s));

  const auto requests = p.relay.requests();
  std::vector<std::size_t> order{0, 1};
  // `order[k]` is the index of the device that gets post k. If device 1 has the smaller id, the
  // order becomes {1, 0}.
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
  // The first of these lines opens the grace, and the loop takes the others within it without
  // looking at what they say.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(feed->push(R"({"event":"pane.updated"})"));
  ASSERT_TRUE(p.clock.waits_for(p.clock.start() + kEventGrace));
  std::this_thread::sleep_for(100ms);  // the other nine arrive within the grace
  p.clock.advance(kEventGrace);
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 2));
  std::this_thread::sleep_for(300ms);
  // One check comes from opening the feed and one from the burst; a check for each event would
  // make eleven.
  EXPECT_EQ(p.gateway.count("agent.list"), 2u);
}

TEST(FollowLocal, AFeedThatEndsIsOpenedAgainFiveSecondsLater) {
  LoopNet p(1);
  p.register_device(0);
  p.start();
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  p.gateway.feed(0)->close();
  // A feed that was open and then ended waits the plain 5 s, without the doubling that a refused
  // one gets. The clock moves only once the loop is asleep, so the advance cannot come too early.
  p.advance_when_waiting(p.clock.start(), kFeedRetry);
  ASSERT_NE(p.gateway.feed(1), nullptr);
  EXPECT_TRUE(p.gateway.wait_count("agent.list", 2));  // a check after every subscription
}

// The wait is doubled before it is used, so the 5 s starting value gives 10 s after the first
// refusal and 20 s after the second.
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
  // The clock already stands at start + 10 s, so this wait is measured from there and ends at
  // start + 30 s.
  p.advance_when_waiting(p.clock.now(), 20s);
  EXPECT_EQ(err.wait_lines(3), line + line + line);
}

TEST(FollowLocal, AFeedLineAfterTheLastUnregistrationDropsTheFeedUntilTheNextRegistration) {
  LoopNet p(1);
  p.register_device(0);
  p.start();
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 1));
  // Unregistering does not wake the loop, which is blocked on the feed. It looks at the store
  // again only when the next line arrives, hence the push below.
  p.store->unregister(p.device(0));
  auto first = p.gateway.feed(0);
  ASSERT_TRUE(first->push(R"({"event":"agent.status_changed"})"));
  EXPECT_TRUE(first->wait_closed(kGenerous));
  // The store is checked before the line is examined, so this agent event leads to no check
  // although it would otherwise start a grace.
  EXPECT_EQ(p.gateway.count("agent.list"), 1u);

  // Set before the registration, because the new feed is followed by a check at once. No clock
  // advance is needed: this end of a feed goes straight to waiting for a registration.
  p.gateway.set_agents(agents({{"p1", "blocked"}}));
  p.register_device(0);
  ASSERT_NE(p.gateway.feed(1), nullptr);
  ASSERT_TRUE(p.gateway.wait_count("agent.list", 2));
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(p.relay.requests().empty());  // the watch was cleared: its first list only records
}

TEST(CheckAgents, AGatewayThatNeverAnswersIsSkippedAfterTenSecondsLeavingTheWatch) {
  LoopNet p(1);
  // With no list set the gateway leaves "agent.list" unanswered. The limit runs in real time, so
  // this test really takes ten seconds.
  p.gateway.set_agents(std::nullopt);
  AttentionWatch watch("local");
  watch.observe(agents({{"p1", "working"}}));
  const auto started = std::chrono::steady_clock::now();
  check_agents(p.context(), watch, {});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, kAgentListWait);
  EXPECT_LT(took, kAgentListWait + 5s);
  // The old state has to survive a skipped check, so that a later list showing "done" still counts
  // as a change from "working".
  EXPECT_EQ(watch.last, (std::map<std::string, std::string>{{"p1", "working"}}));
}

TEST(Deliver, GoneRemovesTheRegistrationOtherAnswersAreLoggedAndKept) {
  LoopNet p;
  p.register_device(0);
  p.register_device(1);
  const auto first = std::min(p.device(0), p.device(1));
  const auto second = std::max(p.device(0), p.device(1));
  // The answers are used in the order of the posts, and those go in device order: the smaller id
  // gets 410 and is unregistered, the larger gets 500 and stays.
  p.relay.answer({410, 500});
  StderrFile err;
  deliver(p.context(), {{"korvo-done-local-p1", "Claude finished", "fix"}}, {});
  EXPECT_EQ(p.relay.requests().size(), 2u);
  EXPECT_EQ(err.text(), "korvo-agent: push to " + second + " failed: the relay answered 500\n");
  // Loaded afresh from the file, which shows that the removal was saved and not just made in
  // memory.
  const auto left = PushStore::load(p.dir.path() / "push.json")->snapshot();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].device, second);
  EXPECT_NE(first, second);
}

TEST(Deliver, ARevokedDeviceIsDroppedBeforeThePostsWithoutOne) {
  LoopNet p;
  p.register_device(0);
  p.register_device(1);
  // Revoking touches the pairing only; the push registration is still in the store until deliver()
  // compares the two.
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
  // The upper bound also shows that only one post ran into the limit, since two would take twice
  // kPostLimit.
  EXPECT_LT(took, kPostLimit + 5s);
  EXPECT_EQ(p.relay.requests().size(), 2u);
  const std::string text = err.text();
  EXPECT_TRUE(text.starts_with("korvo-agent: push to " + first + " failed: ")) << text;
  EXPECT_NE(text.find("timed out"), std::string::npos) << text;
  // A timeout counts as a failure and not as Gone, so the silent device keeps its registration.
  EXPECT_EQ(p.store->snapshot().size(), 2u);
}

// A saved machine "beta" whose daemon answers "agent.list" through fake-ssh from a file the test
// writes, or fails as an unreachable host does while the file "down" exists.

}  // namespace
}  // namespace korvo_agent::push
