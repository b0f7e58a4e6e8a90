// Tests of the probes' texts without a daemon, and of the program itself as a new user runs it.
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

// No socket exists at these paths; the test creates just the directory. A name `dasko-client.sock`
// becomes `dasko.sock` in the same directory, with or without `sessions/work` above it, while a
// socket of another name stands for itself.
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

// The cases take away one source at a time: session title, then name, then the last part of the
// working directory, then the kind. Trailing slashes do not count, so "/a/b//" gives "b", while
// "///" has no part left and falls through to "claude".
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

// Sizes belong to docks by position, and there may be fewer sizes than docks. On the left,
// "agents" stands at positions 0 and 2: the first takes size 1 with it, the second has no size to
// take, and "files" keeps its 2. The right side has no such dock and must come back equal, its
// hidden state included.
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
  // The revision goes up by one, 41 to 42 above, but at the largest value it has to stay where it
  // is: wrapping to 0 would make the new layout look older than the one it replaces.
  sidebars.revision = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(internal::without_agents_dock(sidebars).revision, sidebars.revision);
}

TEST(ProbeText, SmallPieces) {
  // The column is the width less 4 and stops at 0: 30 gives 26, 4 gives 0, and 3 gives 0 as well
  // instead of going below zero.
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
  // Four cells for a grid of 3 by 2 leave the second row with a single cell. A cell without a
  // symbol is expected as a space and a cell that is not there adds nothing, so the rows are "a é"
  // and one space, not three.
  frame.cells.resize(4);
  frame.cells[0].symbol = "a";
  frame.cells[2].symbol = "é";
  EXPECT_EQ(internal::screen_rows(frame), (std::vector<std::string>{"a é", " "}));
}

// As a new user runs it: the program itself, against the fake daemon it starts.
TEST(ProbeProgram, AttachesPrintsTheScreenAndExitsZeroWellBeforeFiveSeconds) {
  FakeDaemonFixture fake;
  // The frame is 4 wide and its row has 2 characters, which is why the expected output below ends
  // in "ok" and two spaces.
  fake.script(R"({"steps": [{"frame": {"width": 4, "height": 1, "rows": ["ok"]}}]})");
  const fs::path out = fake.home() / "out";
  const auto started = std::chrono::steady_clock::now();
  // The command goes through the shell, so the quotes keep paths with spaces whole. `2>&1` stands
  // after the redirection to the file, which sends both streams there.
  const int status = std::system(
      fmt::format("'{}' --probe --session work >'{}' 2>&1", KORVO_PATH, out.string()).c_str());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  // std::system returns a wait status, not an exit code; WEXITSTATUS means something only once
  // WIFEXITED holds, hence the ASSERT.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(korvo_testing::read_file(out),
            "attached to " + (fake.home() / "sessions/work/dasko-client.sock").string() +
                " (work)\nserver boot 1 session work\nok  \n");

  // The script has no "api" part, so the request made here has no scripted reply and the run must
  // end in an error. The shell truncates `out` first, so the text read below is from this run
  // alone.
  const int failed = std::system(
      fmt::format("'{}' --probe-uhp --session work --pane 9 >'{}' 2>&1", KORVO_PATH, out.string())
          .c_str());
  ASSERT_TRUE(WIFEXITED(failed));
  EXPECT_EQ(WEXITSTATUS(failed), 1);
  EXPECT_THAT(korvo_testing::read_file(out), HasSubstr("korvo: control API error: "));
}

}  // namespace
}  // namespace korvo::probe
