#include "korvo/probe.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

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
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Captured {
  std::expected<void, cli::Failure> result;
  std::string out;
  std::string error() const { return result ? std::string() : result.error().display(); }
};

Captured capture(const std::function<std::expected<void, cli::Failure>(std::FILE*)>& run) {
  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* out = ::open_memstream(&buffer, &length);
  Captured captured{run(out), {}};
  std::fclose(out);
  captured.out.assign(buffer, length);
  std::free(buffer);
  return captured;
}

bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::string> log_lines_with(const FakeDaemonFixture& fake, std::string_view part) {
  std::vector<std::string> out;
  for (auto& line : fake.log_lines()) {
    if (line.find(part) != std::string::npos) out.push_back(line);
  }
  return out;
}

// Shorter windows than the program's, long enough on a loaded machine for every scripted step.
constexpr ProbeTimes kQuick{.attach_window = std::chrono::milliseconds(1500),
                            .workspaces_window = std::chrono::milliseconds(1500),
                            .feed_window = std::chrono::milliseconds(1500),
                            .machine_wait = std::chrono::milliseconds(3000)};

ConnectTarget session_target(std::string name) {
  ConnectTarget target;
  target.session = std::move(name);
  return target;
}
ConnectTarget socket_target(fs::path path) {
  ConnectTarget target;
  target.socket = std::move(path);
  return target;
}

const ConnectTarget kWork = session_target("work");

TEST(SessionProbe, PrintsTheStartLinesAndTheFirstScreenAndEndsAtOnce) {
  FakeDaemonFixture fake;
  fake.script(R"({"boot_id": 7, "steps": [
      {"notice": "before the screen"},
      {"frame": {"width": 5, "height": 2, "rows": ["hi", "there"]}}]})");
  const auto started = std::chrono::steady_clock::now();
  const Captured run = capture([](std::FILE* out) { return run_probe(kWork, false, false, out); });
  ASSERT_TRUE(run.result) << run.error();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  const fs::path socket = fake.home() / "sessions" / "work" / "dasko-client.sock";
  EXPECT_EQ(run.out, "attached to " + socket.string() +
                         " (work)\n"
                         "server boot 7 session work\n"
                         "hi   \n"
                         "there\n");
}

TEST(SessionProbe, ClaimsTheDockTakesOverTheSidebarsOnceAndClicksTheMenu) {
  FakeDaemonFixture fake;
  fake.script(R"({"boot_id": 3, "steps": [
      {"sidebars": {"revision": 4,
                    "left": {"visible": true, "width": 30, "docks": ["files", "agents"],
                             "sizes": [10, 20]},
                    "right": {"docks": ["agents", "notes"], "sizes": [5, 6]}}},
      {"dock_rect": {"x": 0, "y": 1, "w": 30, "h": 4, "paths": true, "session_slot": [1, 2, 3, 4]}},
      {"workspaces": [{"id": "w1", "name": "api", "cwd": "/src/api", "branch": "main", "index": 1,
                       "active": true},
                      {"id": "w2", "name": "web", "cwd": "/src/web", "index": 2}]},
      {"frame": {"width": 5, "height": 2, "rows": ["hello", "world"]}},
      {"diff": {"width": 5, "height": 2, "runs": [{"start": 0, "symbols": ["J"]}]}},
      {"sidebars": {"revision": 9, "left": {"docks": ["\"q\""]}}},
      {"dock_rect": null}],
    "api": {"replies": {
      "agent.list": {"result": {"agents": [{"pane": "%1", "agent": "claude", "status": "working",
                                            "cwd": "/src/api/", "workspace_name": "api"}]}},
      "session.snapshot": {"result": {}},
      "tab.list": {"result": {"tabs": [{"tab": "1", "name": "main", "active": true},
                                       {"tab": "2"}]}}}}})");
  const Captured run =
      capture([](std::FILE* out) { return run_probe(kWork, true, true, out, kQuick); });
  ASSERT_TRUE(run.result) << run.error();
  const fs::path socket = fake.home() / "sessions" / "work" / "dasko-client.sock";
  EXPECT_EQ(run.out, "attached to " + socket.string() +
                         " (work)\n"
                         "server boot 3 session work\n"
                         "control API agents: 1\n"
                         "  working claude   api              api\n"
                         "control API bar error: control API error: unknown_method: unknown method "
                         "ui.bar.list\n"
                         "control API tabs: 2\n"
                         "  1 main         [active]\n"
                         "  2 2" +
                         std::string(12, ' ') +
                         "\n"
                         "sidebars: left docks [\"files\", \"agents\"] width 30 visible true\n"
                         "-> sent sidebar takeover (agents dock removed)\n"
                         "dock rect: x=0 y=1 w=30 h=4 paths=true\n"
                         "  session slot: Some(1,2,3,4) button: None\n"
                         "-> click Menu at (26, 0)\n"
                         "workspace projection: 2 entries\n"
                         "  w1 api              main /src/api  [active]\n"
                         "  w2 web              - /src/web\n"
                         "sidebars: left docks [\"\\\"q\\\"\"] width 0 visible false\n"
                         "dock rect: none\n"
                         "Jello\n"
                         "world\n");
  ASSERT_TRUE(eventually([&] { return log_lines_with(fake, "Mouse kind=Up").size() == 1; }));
  const auto takeovers = log_lines_with(fake, " ShellSidebars ");
  ASSERT_EQ(takeovers.size(), 1u);
  EXPECT_THAT(takeovers[0], HasSubstr("ShellSidebars revision=5 "
                                      "left=(visible=true width=30 docks=[\"files\"] sizes=[10]) "
                                      "right=(visible=false width=0 docks=[\"notes\"] sizes=[6])"));
  EXPECT_EQ(log_lines_with(fake, "DockRequest").size(), 1u);
  EXPECT_THAT(log_lines_with(fake, "Mouse kind=Down(Left) column=26 row=0 modifiers=0"),
              ::testing::SizeIs(1));
}

TEST(SessionProbe, FailuresEndTheProbe) {
  FakeDaemonFixture fake;
  fake.script(R"({"steps": [{"close": true}]})");
  const Captured closed =
      capture([](std::FILE* out) { return run_probe(kWork, false, false, out); });
  ASSERT_FALSE(closed.result);
  EXPECT_THAT(closed.error(), StartsWith("disconnected: "));
  EXPECT_THAT(closed.out, HasSubstr("server boot 1 session work\n"));

  fake.script(R"({"start": {"fail": "no disk"}})");
  const Captured refused =
      capture([](std::FILE* out) { return run_probe(session_target("other"), false, false, out); });
  ASSERT_FALSE(refused.result);
  EXPECT_THAT(refused.error(), HasSubstr("no disk"));
  EXPECT_EQ(refused.out, "");
}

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

TEST(ProbeText, SocketsOfAnExplicitTarget) {
  korvo_testing::TempDir home;
  fs::create_directories(home.path() / "sessions" / "work");
  const struct {
    fs::path socket;
    fs::path uhp_api;
    fs::path session_api;
  } kCases[] = {
      {home.path() / "sessions/work/dasko-client.sock", home.path() / "sessions/work/dasko.sock",
       home.path() / "sessions/work/dasko.sock"},
      {home.path() / "dasko-client.sock", home.path() / "dasko.sock", home.path() / "dasko.sock"},
      {"/elsewhere/other.sock", "/elsewhere/other.sock", "/elsewhere/other.sock"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.socket.string());
    EXPECT_EQ(internal::api_socket_beside(c.socket), c.uhp_api);
    EXPECT_EQ(internal::session_api_socket(socket_target(c.socket)), c.session_api);
  }
}

TEST(ProbeText, AgentLabelFallsBackFromTitleToKind) {
  const struct {
    korvo_client::control::AgentInfo agent;
    std::string label;
  } kCases[] = {
      {{.agent = "claude", .name = "n", .cwd = "/a/b", .agent_session_title = "Fix"}, "Fix"},
      {{.agent = "claude", .name = "n", .cwd = "/a/b"}, "n"},
      {{.agent = "claude", .cwd = "/a/b//"}, "b"},
      {{.agent = "claude", .cwd = "rel"}, "rel"},
      {{.agent = "claude", .cwd = "///"}, "claude"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(internal::agent_label(c.agent), c.label);
  }
}

TEST(ProbeText, TakeoverDropsTheAgentsDockWithItsSizeOnBothSides) {
  korvo_client::ShellSidebars sidebars;
  sidebars.revision = 41;
  sidebars.layout.left = {true, 30, {"agents", "files", "agents"}, {1, 2}};
  sidebars.layout.right = {false, 20, {"notes"}, {7}};
  const auto sent = internal::without_agents_dock(sidebars);
  EXPECT_EQ(sent.revision, 42u);
  EXPECT_EQ(sent.layout.left.docks, (std::vector<std::string>{"files"}));
  EXPECT_EQ(sent.layout.left.sizes, (std::vector<std::uint16_t>{2}));
  EXPECT_EQ(sent.layout.right, sidebars.layout.right);
  sidebars.revision = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(internal::without_agents_dock(sidebars).revision, sidebars.revision);
}

TEST(ProbeText, SmallPieces) {
  EXPECT_EQ(internal::menu_click_column(3), 0);
  EXPECT_EQ(internal::menu_click_column(4), 0);
  EXPECT_EQ(internal::menu_click_column(30), 26);
  EXPECT_EQ(internal::debug_list({}), "[]");
  const std::vector<std::string> odd{"a\\b", "t\tn\n", std::string("\x01", 1)};
  EXPECT_EQ(internal::debug_list(odd), R"(["a\\b", "t\tn\n", "\u{1}"])");
  EXPECT_EQ(internal::optional_block(std::nullopt), "None");
  EXPECT_EQ(internal::optional_block(korvo_client::ShellDockBlock{0, 1, 20, 3}), "Some(0,1,20,3)");
  korvo_protocol::frame::FrameData frame;
  frame.width = 3;
  frame.height = 2;
  frame.cells.resize(4);
  frame.cells[0].symbol = "a";
  frame.cells[2].symbol = "é";
  EXPECT_EQ(internal::screen_rows(frame), (std::vector<std::string>{"a é", " "}));
}

// As a new user runs it: the program itself, against the fake daemon it starts.
TEST(ProbeProgram, AttachesPrintsTheScreenAndExitsZeroWellBeforeFiveSeconds) {
  FakeDaemonFixture fake;
  fake.script(R"({"steps": [{"frame": {"width": 4, "height": 1, "rows": ["ok"]}}]})");
  const fs::path out = fake.home() / "out";
  const auto started = std::chrono::steady_clock::now();
  const int status = std::system(
      fmt::format("'{}' --probe --session work >'{}' 2>&1", KORVO_PATH, out.string()).c_str());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(korvo_testing::read_file(out),
            "attached to " + (fake.home() / "sessions/work/dasko-client.sock").string() +
                " (work)\nserver boot 1 session work\nok  \n");

  const int failed = std::system(
      fmt::format("'{}' --probe-uhp --session work --pane 9 >'{}' 2>&1", KORVO_PATH, out.string())
          .c_str());
  ASSERT_TRUE(WIFEXITED(failed));
  EXPECT_EQ(WEXITSTATUS(failed), 1);
  EXPECT_THAT(korvo_testing::read_file(out), HasSubstr("korvo: control API error: "));
}

}  // namespace
}  // namespace korvo::probe
