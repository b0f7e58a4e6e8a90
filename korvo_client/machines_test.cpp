#include "korvo_client/machines.h"

#include <signal.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "korvo_client/connection.h"
#include "korvo_client/json.h"
#include "korvo_client/server_message.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/stub_dasko.h"
#include "testing/temp_dir.h"

namespace korvo_client::machines {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::ScopedEnv;
using korvo_testing::StubCall;
using korvo_testing::StubDasko;
using korvo_testing::StubReply;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using ::testing::HasSubstr;

void write_program(const fs::path& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

// A remote machine reached through the stand-in ssh: `remote` is the daemon binary there.
struct RemoteMachine {
  TempDir dir;
  fs::path calls = dir.path() / "calls";
  ScopedEnv env{{"DASKO_SSH", FAKE_SSH_PATH}};
  MachineInfo machine;

  explicit RemoteMachine(const std::string& body) {
    write_program(dir.path() / "dasko", "echo \"$*\" >> '" + calls.string() + "'\n" + body);
    machine.id = "m1";
    machine.destination = "box";
    machine.remote_binary = (dir.path() / "dasko").string();
  }
};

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

TEST(Versions, ComparesNumberByNumber) {
  const struct {
    std::string_view a, b;
    bool behind;
  } kCases[] = {
      {"1.2", "1.2.1", true},      {"v1.10.0", "1.9.9", false}, {"1.2.3-beta", "1.2.3", false},
      {"abc", "1.0", false},       {"1.0", "abc", false},       {"0.9", "v1", true},
      {" vv2.0+x ", "2.0", false}, {"1..2", "3", false},        {"1.2", "1.2", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
    EXPECT_EQ(is_behind(c.a, c.b), c.behind);
  }
  EXPECT_EQ(parse_version("v18446744073709551615.0"),
            (std::vector<std::uint64_t>{18446744073709551615u, 0}));
  EXPECT_FALSE(parse_version("18446744073709551616"));
  EXPECT_FALSE(parse_version(""));
}

TEST(FindInstalledBinary, RunsOnlyForPlainVersions) {
  RemoteMachine remote("");
  // The stand-in ssh runs the command here, so HOME decides where the binaries are.
  TempDir remote_home;
  ScopedEnv home{{"HOME", remote_home.path().string()}};
  const fs::path installed = remote_home.path() / ".local/share/dasko/remote/v1.4.0/x86/dasko";
  write_file(installed, "");
  EXPECT_EQ(find_installed_binary(remote.machine, "1.4.0"), installed.string());
  EXPECT_EQ(find_installed_binary(remote.machine, "1.5.0"), std::nullopt);

  ScopedEnv no_ssh{{"DASKO_SSH", (remote.dir.path() / "ssh-must-not-run").string()}};
  write_program(remote.dir.path() / "ssh-must-not-run",
                "touch '" + (remote.dir.path() / "ran").string() + "'");
  for (const char* bad : {"1.0;rm -rf ~", "../1.0", "1.0 2", "", "1.0$(x)"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(find_installed_binary(remote.machine, bad), std::nullopt);
  }
  EXPECT_FALSE(fs::exists(remote.dir.path() / "ran"));
}

TEST(ServerCommand, ReportsTheRemoteSideOrNamesTheMachine) {
  MachineInfo unverified;
  unverified.id = "m9";
  unverified.destination = "box";
  const std::string no_binary =
      "machine `m9` has no verified remote binary; run `dasko machine enable m9`";
  EXPECT_EQ(run_server_command(unverified, "stop").error().message(), no_binary);
  EXPECT_EQ(stop_remote(unverified).error().message(), no_binary);
  EXPECT_EQ(connect_machine(unverified, 120, 40).error().message(), no_binary);

  RemoteMachine ok("echo '  restarted  '");
  ok.machine.preferred_session = "work";
  EXPECT_EQ(run_server_command(ok.machine, "restart"), "restarted");
  EXPECT_EQ(read_file(ok.calls), "--session work server restart\n");

  RemoteMachine loud("echo 'disk full' >&2; exit 1");
  EXPECT_EQ(run_server_command(loud.machine, "restart").error().message(), "disk full");
  RemoteMachine quiet("exit 1");
  EXPECT_EQ(run_server_command(quiet.machine, "stop").error().message(),
            "could not stop the daemon on `m1`");
}

TEST(RunShell, GivesOutputUntrimmedAndFailuresAsText) {
  RemoteMachine remote("");
  const auto target = *remote.machine.ssh_target();
  EXPECT_EQ(run_shell(target, "printf ' a \\n'"), " a \n");
  EXPECT_EQ(run_shell(target, "false").error().message(), "`false` failed on box");
  EXPECT_EQ(run_shell(target, "echo nope >&2; exit 2").error().message(), "nope");
}

TEST(StopRemote, RemovesTheSocketsAStoppedServerLeftBehind) {
  TempDir leftover;
  const fs::path dir = leftover.path() / "sessions" / "work";
  write_file(dir / "dasko-client.sock", "");
  write_file(dir / "dasko.sock", "");
  write_file(dir / "keep", "");
  RemoteMachine remote("case \"$*\" in *status*) echo 'server not running; stale socket " +
                       dir.string() + "/dasko-client.sock';; esac");
  EXPECT_EQ(stop_remote(remote.machine), "");
  EXPECT_FALSE(fs::exists(dir / "dasko-client.sock"));
  EXPECT_FALSE(fs::exists(dir / "dasko.sock"));
  EXPECT_TRUE(fs::exists(dir / "keep"));
  EXPECT_EQ(read_file(remote.calls), "server stop\nserver status\n");

  // A clean-up that fails does not turn the stop into a failure.
  RemoteMachine stubborn(
      "case \"$*\" in *status*) echo 'not running /nonexistent/dir/x/dasko-client.sock';; esac");
  EXPECT_TRUE(stop_remote(stubborn.machine));
  // What the stop itself printed is the answer; the status is only read for the clean-up.
  RemoteMachine talkative("case \"$*\" in *stop*) echo '  bye ';; *) echo 'status text';; esac");
  EXPECT_EQ(stop_remote(talkative.machine), "bye");
  RemoteMachine failing("echo 'no server' >&2; exit 1");
  EXPECT_EQ(stop_remote(failing.machine).error().message(), "no server");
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

// The bridge for real: the stand-in ssh runs fake-dasko's remote-client-bridge, which starts the
// session's server and joins the connection to it.
TEST(ConnectMachine, FallsBackToProtocol18AndNamesClient20WhenBothAreRefused) {
  const struct {
    std::string versions;
    std::optional<std::uint32_t> agreed;
    std::string error;
  } kCases[] = {
      {"[20, 18]", 20, ""},
      {"[18]", 18, ""},
      {"[17]", std::nullopt, "protocol mismatch: client speaks 20, server speaks 17"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.versions);
    TempDir home;
    write_file(home.path() / "script.json", R"({"versions": )" + c.versions + "}");
    ScopedEnv env{{"DASKO_SSH", FAKE_SSH_PATH},
                  {"DASKO_HOME", home.path().string()},
                  {"FAKE_DASKO_SCRIPT", (home.path() / "script.json").string()},
                  {"FAKE_DASKO_LOG", (home.path() / "log").string()}};
    MachineInfo machine;
    machine.id = "m1";
    machine.label = "Build box";
    machine.destination = "box";
    machine.remote_binary = FAKE_DASKO_PATH;
    machine.preferred_session = "work";
    {
      auto connection = connect_machine(machine, 120, 40);
      if (c.agreed) {
        ASSERT_TRUE(connection) << connection.error().message();
        EXPECT_EQ(connection->version(), *c.agreed);
        EXPECT_EQ(connection->label(), "Build box");
        EXPECT_EQ(connection->session(), "work");
      } else {
        ASSERT_FALSE(connection);
        EXPECT_EQ(connection.error().message(), c.error);
      }
    }
    EXPECT_THAT(read_file(home.path() / "log"), HasSubstr("Hello version=20 columns=120 rows=40"));
    // The server the bridge started: stopped here so that nothing outlives the test.
    const fs::path pid_file = home.path() / "sessions" / "work" / "fake-dasko.pid";
    if (auto pid = std::atoi(read_file(pid_file).c_str()); pid > 0) ::kill(pid, SIGTERM);
    for (int i = 0; i < 300 && fs::exists(pid_file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace
}  // namespace korvo_client::machines
