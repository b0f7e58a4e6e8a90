// Tests of the other probes against the fake daemon: the request API's, the feed's and a saved
// machine's.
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
#include "korvo_client/json.h"
#include "testing/fake_daemon_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::probe {
namespace {

namespace fs = std::filesystem;
using korvo_client::ConnectTarget;
using korvo_client::Json;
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

// The inventory and a frame of pane 7; the text carries styling that the rows leave out.
std::string uhp_script(bool frames) {
  Json frame = {{"event", "terminal.frame"},
                {"data",
                 {{"text", "\x1b[1mhi\x1b[0m\nthere"},
                  {"content_revision", 4},
                  {"lines", 3},
                  {"truncated", false}}}};
  Json script = {{"api",
                  {{"replies",
                    {{"terminal.backend.inventory",
                      {{"result",
                        {{"server_generation", "g1"},
                         {"terminals", Json::array({{{"terminal_id", "abcdef0123456789"},
                                                     {"pane_id", "3"},
                                                     {"terminal_title", "zsh"},
                                                     {"cwd", "/src"}},
                                                    {{"terminal_id", "t2"},
                                                     {"pane_id", "7"},
                                                     {"terminal_title", "vim notes.md"},
                                                     {"cwd", "/notes"}}})}}}}},
                     {"terminal.backend.observe",
                      {{"lines", frames ? Json::array({frame.dump()}) : Json::array()},
                       {"keep_open", frames}}}}}}}};
  return script.dump();
}

TEST(UhpProbe, PrintsTheInventoryAndTheChosenPanesFrame) {
  FakeDaemonFixture fake;
  fake.script(uhp_script(true));
  const Captured run =
      capture([](std::FILE* out) { return run_probe_uhp(kWork, std::string("7"), out); });
  ASSERT_TRUE(run.result) << run.error();
  const fs::path api = fake.home() / "sessions" / "work" / "dasko.sock";
  const std::string inventory = "uhp: 2 live terminal(s) at " + api.string() +
                                "\n"
                                "  pane 3    abcdef01 zsh                          /src\n"
                                "  pane 7    t2       vim notes.md                 /notes\n";
  EXPECT_EQ(run.out, inventory +
                         "frame rev 4 lines 3 bytes 16 truncated false\n"
                         "  1|hi\n"
                         "  2|there\n"
                         "  3|\n");
  EXPECT_THAT(log_lines_with(fake, "terminal.backend.observe"),
              ::testing::ElementsAre(HasSubstr("\"terminal_id\":\"t2\"")));

  // Given the client socket itself, the probe asks the API socket beside it.
  const Captured by_socket = capture([&](std::FILE* out) {
    return run_probe_uhp(socket_target(fake.home() / "sessions" / "work" / "dasko-client.sock"),
                         std::nullopt, out);
  });
  ASSERT_TRUE(by_socket.result) << by_socket.error();
  EXPECT_THAT(by_socket.out, StartsWith(inventory));
}

TEST(UhpProbe, FailsAfterTheInventoryWhenThereIsNothingToObserve) {
  FakeDaemonFixture fake;
  fake.script(uhp_script(false));
  const Captured missing =
      capture([](std::FILE* out) { return run_probe_uhp(kWork, std::string("99"), out); });
  EXPECT_EQ(missing.error(), "no live terminal in pane 99");
  EXPECT_THAT(missing.out, StartsWith("uhp: 2 live terminal(s) at "));
  const Captured ended =
      capture([](std::FILE* out) { return run_probe_uhp(kWork, std::nullopt, out); });
  EXPECT_EQ(ended.error(), "the observe stream ended before a frame");

  FakeDaemonFixture empty("idle");
  empty.script(R"({"api": {"replies": {"terminal.backend.inventory": {"result": {}}}}})");
  const Captured none = capture(
      [](std::FILE* out) { return run_probe_uhp(session_target("idle"), std::nullopt, out); });
  EXPECT_EQ(none.error(), "no live terminals to observe");
  EXPECT_THAT(none.out, StartsWith("uhp: 0 live terminal(s) at "));
}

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
  korvo_testing::write_file(
      local, fmt::format("#!/bin/sh\necho '{}'\n",
                         Json{{"machines", Json::array({{{"id", "m1"},
                                                         {"label", "Box"},
                                                         {"destination", "box"},
                                                         {"remote_binary", FAKE_DASKO_PATH},
                                                         {"preferred_session", "work"}}})}}
                             .dump()));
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
