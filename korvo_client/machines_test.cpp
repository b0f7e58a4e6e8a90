#include "korvo_client/machines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/stub_dasko.h"
#include "testing/temp_dir.h"

namespace korvo_client::machines {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::StubCall;
using korvo_testing::StubDasko;
using korvo_testing::StubReply;
using korvo_testing::TempDir;

TEST(MachineInfo, ReadsTheDaemonsRecordLeniently) {
  const auto full = MachineInfo::from_json(korvo_client::parse_json_or_discarded(R"({
      "id": "m1", "label": "Build", "destination": "me@box", "remote_binary": "/b/dasko",
      "enabled": true, "automatic_provisioning": true, "preferred_session": "work",
      "state": "online"})"));
  ASSERT_TRUE(full);
  MachineInfo expected;
  expected.id = "m1";
  expected.label = "Build";
  expected.destination = "me@box";
  expected.remote_binary = "/b/dasko";
  expected.enabled = true;
  expected.automatic_provisioning = true;
  expected.preferred_session = "work";
  EXPECT_EQ(*full, expected);

  const auto sparse = MachineInfo::from_json(korvo_client::parse_json_or_discarded(
      R"({"id": "m2", "label": 4, "enabled": "yes", "preferred_session": ""})"));
  ASSERT_TRUE(sparse);
  EXPECT_EQ(sparse->label, "");
  EXPECT_EQ(sparse->display_name(), "m2");
  EXPECT_FALSE(sparse->enabled);
  EXPECT_FALSE(sparse->preferred_session);
  EXPECT_EQ(sparse->online, Online::Unknown);

  for (const char* bad : {R"([])", R"({"label": "x"})", R"({"id": 7})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(MachineInfo::from_json(korvo_client::parse_json_or_discarded(bad)));
  }
}

TEST(MachineInfo, SshTargetNeedsADestinationAndAVerifiedBinary) {
  const struct {
    std::string destination, binary;
    std::optional<std::string> preferred;
    std::optional<transport::SshTarget> target;
  } kCases[] = {
      {"box", "/b/dasko", "work", transport::SshTarget{"box", "/b/dasko", "work"}},
      {"box", "/b/dasko", "default", transport::SshTarget{"box", "/b/dasko", std::nullopt}},
      {"box", "/b/dasko", "no good", transport::SshTarget{"box", "/b/dasko", std::nullopt}},
      {"box", "/b/dasko", std::nullopt, transport::SshTarget{"box", "/b/dasko", std::nullopt}},
      {"box", "", "work", std::nullopt},
      {"", "/b/dasko", "work", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.destination + "|" + c.binary + "|" + c.preferred.value_or("-"));
    MachineInfo m;
    m.id = "m";
    m.destination = c.destination;
    m.remote_binary = c.binary;
    m.preferred_session = c.preferred;
    EXPECT_EQ(m.ssh_target(), c.target);
  }
}

TEST(ListMachines, SortsByDisplayNameAndAsksForTheGivenSession) {
  StubDasko daemon;
  daemon.set_list(R"({"machines": [
      {"id": "b1", "label": "beta"}, {"id": "a", "label": "Alpha"}, {"id": "gamma"},
      {"id": "b2", "label": "beta"}, {"label": "no id"}, {"id": 3}, "junk"]})");
  const auto machines = list_machines(daemon.home(), "work");
  std::vector<std::string> ids;
  for (const auto& m : machines) ids.push_back(m.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b1", "b2", "gamma"}));
  EXPECT_EQ(daemon.calls(), (std::vector<StubCall>{{"--session work machine list --json",
                                                    daemon.home().string(), "unset"}}));
}

TEST(ListMachines, AnyFailureGivesAnEmptyList) {
  const StubReply kReplies[] = {
      {.exit = 1},
      {.exit = 3, .out = R"({"machines": [{"id": "a"}]})"},
      {.out = "not json"},
      {.out = "[]"},
      {.out = R"({"machines": {}})"},
  };
  for (const auto& reply : kReplies) {
    SCOPED_TRACE(reply.out);
    StubDasko daemon;
    daemon.answer("machine list --json", reply);
    EXPECT_TRUE(list_machines(daemon.home(), std::nullopt).empty());
  }
  TempDir empty;
  ScopedEnv no_binary{{"DASKO_BIN", (empty.path() / "missing").string()},
                      {"PATH", empty.path().string()},
                      {"HOME", empty.path().string()}};
  EXPECT_TRUE(list_machines(empty.path(), std::nullopt).empty());
}

TEST(RefreshMachines, PutsThisComputerFirstAndFillsInHealth) {
  StubDasko daemon;
  daemon.set_list(R"({"machines": [{"id": "up", "label": "Up"}, {"id": "down", "label": "Down"},
                                   {"id": "odd", "label": "Odd"}]})");
  daemon.answer("machine status up", {.out = R"({"state": "online", "probe": {"version": "1.2.0"}})"});
  daemon.answer("machine status down",
                {.out = R"({"state": "offline", "probe": {"version": "1.1.0"}})"});
  daemon.answer("machine status odd", {.out = R"("just text")"});
  fs::create_directories(daemon.home() / "sessions" / "work");
  korvo_testing::JsonLineServer local(
      daemon.home() / "sessions" / "work" / "dasko.sock", [](const korvo_testing::Request&) {
        return korvo_testing::Reply::result(Json{{"version", "2.0.0"}});
      });
  const auto machines = refresh_machines(daemon.home(), "work");
  ASSERT_EQ(machines.size(), 4u);
  EXPECT_EQ(machines[0].id, "local");
  EXPECT_EQ(machines[0].label, "Local");
  EXPECT_FALSE(machines[0].destination.empty());
  EXPECT_TRUE(machines[0].enabled);
  EXPECT_EQ(machines[0].online, Online::Online);
  EXPECT_EQ(machines[0].version, "2.0.0");
  EXPECT_TRUE(machines[0].latency_ms);

  EXPECT_EQ(machines[1].id, "down");
  EXPECT_EQ(machines[1].online, Online::Offline);
  EXPECT_EQ(machines[1].version, "1.1.0");  // reported even when offline
  EXPECT_FALSE(machines[1].latency_ms);
  EXPECT_EQ(machines[2].id, "odd");  // a reply that is not an object counts as online
  EXPECT_EQ(machines[2].online, Online::Online);
  EXPECT_FALSE(machines[2].version);
  EXPECT_EQ(machines[3].id, "up");
  EXPECT_EQ(machines[3].online, Online::Online);
  EXPECT_EQ(machines[3].version, "1.2.0");
  EXPECT_TRUE(machines[3].latency_ms);
}

TEST(RefreshMachines, ACheckThatHangsStaysUnknownAndTheRefreshReturnsOnTime) {
  // In a process of its own: the hung check's thread outlives the refresh, and must not meet the
  // environment changes of later tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        StubDasko daemon;
        daemon.set_list(R"({"machines": [{"id": "slow"}]})");
        daemon.answer("machine status *", {.script = "sleep 3"});
        const auto started = std::chrono::steady_clock::now();
        const auto machines =
            internal::refresh_machines(daemon.home(), std::nullopt, std::chrono::milliseconds(300));
        const auto took = std::chrono::steady_clock::now() - started;
        const bool ok = machines.size() == 2 &&
                        machines[0].online == Online::Offline &&  // no local daemon answers
                        machines[1].online == Online::Unknown &&
                        took < std::chrono::milliseconds(2500);
        std::_Exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvo_client::machines
