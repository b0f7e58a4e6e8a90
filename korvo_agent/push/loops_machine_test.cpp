// Tests of the push loops for saved machines: the watch of a machine reached through fake-ssh,
// its polls and what it posts, and the restart of a watch whose route changed.
#include "korvo_agent/push/loops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "korvo_agent/push/loops_test_support.h"
#include "korvo_agent/watch/stderr_file_test_support.h"
#include "korvo_client/json.h"
#include "korvo_p2p/p2p_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_agent::push {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::write_file;
using watch::testing_support::StderrFile;

using korvo_p2p::kGenerous;
using testing_support::agents;
using testing_support::expected_body;
using testing_support::MachineNet;
using testing_support::occurrences;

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
