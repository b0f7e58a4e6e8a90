// Tests of "hub.run" through the hub with launches at the same time: idempotency keys shared by
// repeats of one device and machine, and one launch at a time through a machine's start steps.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/hub/run_test_support.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using testing_support::ask_aside;
using testing_support::HubNet;
using testing_support::kClaudeRun;
using testing_support::kStarted;
using testing_support::LaunchDaemon;
using testing_support::operate_aside;
using testing_support::run_line;
namespace fs = std::filesystem;

TEST(HubRun, RepeatsOfOneKeyShareOneLaunch) {
  HubNet net({{"phone", Level::Operate}, {"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.start_delay_ms = 300;
  const Json keyed = [] {
    Json p = kClaudeRun;
    p["idempotency_key"] = "k-1";
    return p;
  }();

  // Two at once from one device: one agent, equal replies.
  auto first = ask_aside(net, run_line(keyed));
  auto second = ask_aside(net, run_line(keyed));
  EXPECT_EQ(first.get(), kStarted);
  EXPECT_EQ(second.get(), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 1u);

  // The same key from another device (even of the same label) launches again; for another
  // machine it is that machine's own request.
  EXPECT_EQ(net.ask(1, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 2u);
  EXPECT_EQ(net.ask(0, run_line(keyed, 1, "beta")),
            R"({"id":1,"error":{"code":"not_found","message":"no usable machine `beta`"}})"
            "\n");

  // Within 600 s the first outcome answers; after that the key launches anew.
  net.advance_clock(599s);
  EXPECT_EQ(net.ask(0, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 2u);
  net.advance_clock(1s);
  EXPECT_EQ(net.ask(0, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 3u);
}

TEST(HubRun, AFailedLaunchIsForgottenSoItsRepeatRunsAgain) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.start_failures = 1;
  Json keyed = kClaudeRun;
  keyed["idempotency_key"] = "k-2";
  EXPECT_EQ(net.ask(0, run_line(keyed)),
            R"({"id":1,"error":{"code":"spawn_failed","message":"no such agent"}})"
            "\n");
  EXPECT_EQ(net.ask(0, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 2u);
}

// The request that started a launch stops waiting (its time limit, or the device went away)
// while the daemon still holds "agent.start": a repeat of its key waits for that launch and
// gets its outcome, and no second agent is started.
TEST(HubRun, ARepeatAfterTheFirstRequestGaveUpGetsTheFirstOutcome) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.hold = true;
  Hub hub(net.link, "studio", net.auth, std::nullopt);
  Json keyed = kClaudeRun;
  keyed["idempotency_key"] = "k-3";

  std::stop_source gives_up;
  auto first =
      operate_aside([&] { return hub.operate("local", keyed, "device-a", gives_up.get_token()); });
  for (int i = 0; daemon.count("agent.start") == 0 && i < 500; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(daemon.count("agent.start"), 1u);
  gives_up.request_stop();
  const Outcome abandoned = first.get();
  ASSERT_FALSE(abandoned);
  EXPECT_EQ(abandoned.error()["code"], "timeout");

  auto repeat = operate_aside([&] { return hub.operate("local", keyed, "device-a"); });
  std::this_thread::sleep_for(100ms);
  daemon.hold = false;
  const Outcome outcome = repeat.get();
  ASSERT_TRUE(outcome) << outcome.error().dump();
  EXPECT_EQ(outcome->dump(),
            R"({"started":true,"name":"phone-claude-8f3a21","pane":"%4","prompt":"none"})");
  EXPECT_EQ(daemon.count("agent.start"), 1u);
}

TEST(HubRun, LaunchesOnOneMachineGoThroughTheirStartStepsInTurn) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.start_delay_ms = 300;
  auto first = ask_aside(net, run_line(kClaudeRun));
  auto second = ask_aside(net, run_line(kClaudeRun));
  EXPECT_EQ(first.get(), kStarted);
  EXPECT_EQ(second.get(), kStarted);  // the daemon lists no agents, so the name repeats
  const auto methods = daemon.methods();
  std::vector<std::size_t> tabs, starts;
  for (std::size_t i = 0; i < methods.size(); ++i) {
    if (methods[i] == "tab.new") tabs.push_back(i);
    if (methods[i] == "agent.start") starts.push_back(i);
  }
  ASSERT_EQ(tabs.size(), 2u);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_GT(tabs[1], starts[0]);
}

// A saved machine whose daemon, reached through the `ssh` stand-in, waits in "agent.start" for
// the local one's: each sees the other only when the two launches run side by side.
TEST(HubRun, LaunchesOnThisAndASavedMachineRunSideBySide) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.meet_dir = net.dir();
  net.save_machines(korvo_client::parse_json(
      R"([{"id":"beta","destination":"beta.example","remote_binary":"/opt/dasko","enabled":true}])").value());
  net.write_ssh(fmt::format(
      "IFS= read -r line\n"
      "case \"$line\" in\n"
      "  *'\"agent.start\"'*) touch '{0}/remote'; i=0\n"
      "    while [ ! -f '{0}/local' ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done\n"
      "    [ -f '{0}/local' ] && touch '{0}/remote-met'\n"
      "    echo '{{\"id\":\"1\",\"result\":null}}' ;;\n"
      "  *'\"agent.list\"'*) echo '{{\"id\":\"1\",\"result\":{{\"agents\":[]}}}}' ;;\n"
      "  *'\"pane.current\"'*) echo '{{\"id\":\"1\",\"result\":{{\"pane\":\"%9\"}}}}' ;;\n"
      "  *'\"pane.list\"'*) echo "
      "'{{\"id\":\"1\",\"result\":{{\"panes\":[{{\"pane\":\"%9\",\"tab\":\"1\",\"cwd\":\"/r/app\"}}]}}}}' ;;\n"
      "  *) echo '{{\"id\":\"1\",\"result\":null}}' ;;\n"
      "esac",
      net.dir().string()));
  const Json remote = {{"agent", "claude"}, {"path", "/r/app"}};
  auto local = ask_aside(net, run_line(kClaudeRun));
  auto far = ask_aside(net, run_line(remote, 2, "beta"));
  EXPECT_EQ(local.get(), kStarted);
  EXPECT_EQ(far.get(),
            R"({"id":2,"result":{"started":true,"name":"phone-claude-rapp","pane":"%9","prompt":"none"}})"
            "\n");
  EXPECT_TRUE(daemon.met);
  EXPECT_TRUE(fs::exists(net.dir() / "remote-met"));
}

}  // namespace
}  // namespace korvo_agent::hub
