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
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::machines {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::ScopedEnv;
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
