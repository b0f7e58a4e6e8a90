// Tests of the other probes against the fake daemon: the feed's and a saved machine's (the
// request API's are in probe_uhp_test.cpp).
#include "korvo/probe.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "korvo/probe_test_support.h"
#include "testing/fake_daemon_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::probe {
namespace {

namespace fs = std::filesystem;
using korvo_client::ConnectTarget;
using korvo_testing::FakeDaemonFixture;
using probe_testing::capture;
using probe_testing::Captured;
using probe_testing::eventually;
using probe_testing::kQuick;
using probe_testing::kWork;
using probe_testing::log_lines_with;
using probe_testing::session_target;
using probe_testing::socket_target;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(FeedProbe, PrintsEachSnapshotAndTheCount) {
  FakeDaemonFixture fake;
  fake.script(R"({"api": {"replies": {
      "agent.list": {"result": {"agents": [{"pane": "%1", "agent": "claude", "status": "working"},
                                           {"pane": "%2", "agent": "codex"}]}},
      "ui.bar.list": {"result": {"widgets": [{"key": "k", "content": []}]}},
      "session.snapshot": {"result": {}},
      "tab.list": {"result": {"tabs": [{"tab": "1", "name": "main", "active": true},
                                       {"tab": "2"}]}}}}})");
  const Captured run = capture([](std::FILE* out) { return run_probe_feed(kWork, out, kQuick); });
  ASSERT_TRUE(run.result) << run.error();
  const fs::path api = fake.home() / "sessions" / "work" / "dasko.sock";
  EXPECT_THAT(run.out, StartsWith("feed: watching " + api.string() +
                                  "\n"
                                  "update 1: agents [claude/working, codex/idle] bar [1] "
                                  "tabs [main*, 2]\n"));
  const std::size_t updates = std::count(run.out.begin(), run.out.end(), '\n') - 2;
  EXPECT_THAT(run.out, ::testing::EndsWith(fmt::format("\n{} update(s) in 3s\n", updates)));
}

TEST(MachineProbe, AttachesOverSshAndPrintsTheWorkspaces) {
  FakeDaemonFixture fake;  // the remote side: its home is where the bridge's server runs
  fake.script(R"({"steps": [
      {"workspaces": []},
      {"workspaces": [{"id": "w1", "name": "api", "cwd": "/src/api", "index": 1},
                      {"id": "w2", "name": "web", "cwd": "/src/web", "index": 2}]}]})");
  const fs::path local = fake.home() / "local-dasko";
  // The saved machines the local dasko lists, written out as text: a JSON value built here would
  // compile the library's initializer-list constructors into this file. The path holds no
  // character that JSON escapes.
  const std::string machines = fmt::format(
      R"({{"machines":[{{"id":"m1","label":"Box","destination":"box","remote_binary":"{}",)"
      R"("preferred_session":"work"}}]}})",
      FAKE_DASKO_PATH);
  korvo_testing::write_file(local, fmt::format("#!/bin/sh\necho '{}'\n", machines));
  ::chmod(local.c_str(), 0755);
  korvo_testing::ScopedEnv env{{"DASKO_BIN", local.string()}, {"DASKO_SSH", FAKE_SSH_PATH}};

  const Captured run = capture([](std::FILE* out) { return run_probe_machine("m1", out, kQuick); });
  ASSERT_TRUE(run.result) << run.error();
  EXPECT_EQ(run.out, fmt::format("machine m1 → box (binary {})\n"
                                 "attached: boot 1 session work\n"
                                 "2 workspace(s):\n"
                                 "  1    api                          /src/api\n"
                                 "  2    web                          /src/web\n",
                                 FAKE_DASKO_PATH));
  EXPECT_THAT(log_lines_with(fake, "Hello"),
              ::testing::ElementsAre(HasSubstr("columns=120 rows=40")));

  // An unknown id fails before any ssh connection.
  korvo_testing::ScopedEnv no_ssh{{"DASKO_SSH", "/nonexistent/ssh"}};
  const Captured unknown = capture([](std::FILE* out) { return run_probe_machine("zz", out); });
  EXPECT_EQ(unknown.error(), "no saved machine `zz`");
  EXPECT_EQ(unknown.out, "");
}

}  // namespace
}  // namespace korvo::probe
