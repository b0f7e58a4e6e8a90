// Tests of the session probe against the fake daemon: its start lines and first screen, the dock
// it claims, and the failures that end it.
#include "korvo/probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "korvo/probe_test_support.h"
#include "korvo_client/json.h"
#include "testing/fake_daemon_fixture.h"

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

// The notice ahead of the frame must print nothing and must not end the probe; only the frame does
// that.
TEST(SessionProbe, PrintsTheStartLinesAndTheFirstScreenAndEndsAtOnce) {
  FakeDaemonFixture fake;
  fake.script(R"({"boot_id": 7, "steps": [
      {"notice": "before the screen"},
      {"frame": {"width": 5, "height": 2, "rows": ["hi", "there"]}}]})");
  const auto started = std::chrono::steady_clock::now();
  // No times are passed, so the default attach window of 5 s applies, which the time check below
  // relies on.
  const Captured run = capture([](std::FILE* out) { return run_probe(kWork, false, false, out); });
  ASSERT_TRUE(run.result) << run.error();
  // The bound lies below the 5 s window: a probe that waited for its deadline instead of returning
  // at the first frame would fail here. The time to start the fake daemon counts too.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  const fs::path socket = fake.home() / "sessions" / "work" / "dasko-client.sock";
  // "hi" fills two of five columns, and its other three cells print as spaces, so each screen row
  // keeps the full width.
  EXPECT_EQ(run.out, "attached to " + socket.string() +
                         " (work)\n"
                         "server boot 7 session work\n"
                         "hi   \n"
                         "there\n");
}

// Runs the whole sequence with both flags on. The script sends two sidebars messages and a null
// rectangle at the end, to show that takeover and click happen once and that later messages are
// still reported.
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
  // The exact text also pins the order: start lines, control API, then the steps as scripted, and
  // the screen last. The agent has neither title nor name, so its label "api" comes from the
  // folder "/src/api/". The script has no reply for ui.bar.list, hence the error line. Tab "2" is
  // padded to 12 places and followed by one space, which makes 12 blanks. The click is at 30 - 4 =
  // 26, and the diff turns "hello" into "Jello".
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
  // The daemon logs on its own time, so its log may lag behind the probe's return. The release is
  // the last message the probe sends; once it is logged, the dock request, the takeover and the
  // press before it can be checked without waiting.
  ASSERT_TRUE(eventually([&] { return log_lines_with(fake, "Mouse kind=Up").size() == 1; }));
  const auto takeovers = log_lines_with(fake, " ShellSidebars ");
  // Two sidebars messages came in, revisions 4 and 9, and only the first was answered.
  ASSERT_EQ(takeovers.size(), 1u);
  // Revision 4 became 5. The size at the dock's own index goes with it: on the left 20, the
  // second, leaving [10]; on the right 5, the first, leaving [6].
  EXPECT_THAT(takeovers[0], HasSubstr("ShellSidebars revision=5 "
                                      "left=(visible=true width=30 docks=[\"files\"] sizes=[10]) "
                                      "right=(visible=false width=0 docks=[\"notes\"] sizes=[6])"));
  EXPECT_EQ(log_lines_with(fake, "DockRequest").size(), 1u);
  EXPECT_THAT(log_lines_with(fake, "Mouse kind=Down(Left) column=26 row=0 modifiers=0"),
              ::testing::SizeIs(1));
}

// Covers a failure on each side of the start lines: a connection closed after the attach, and a
// daemon that never starts.
TEST(SessionProbe, FailuresEndTheProbe) {
  FakeDaemonFixture fake;
  fake.script(R"({"steps": [{"close": true}]})");
  const Captured closed =
      capture([](std::FILE* out) { return run_probe(kWork, false, false, out); });
  ASSERT_FALSE(closed.result);
  // Only the prefix is compared, since the rest is the client library's own message.
  EXPECT_THAT(closed.error(), StartsWith("disconnected: "));
  // The lines printed before the disconnect must survive it.
  EXPECT_THAT(closed.out, HasSubstr("server boot 1 session work\n"));

  fake.script(R"({"start": {"fail": "no disk"}})");
  const Captured refused =
      capture([](std::FILE* out) { return run_probe(session_target("other"), false, false, out); });
  // This target names another session than the first half, so the probe cannot attach to the
  // "work" daemon and has to start one. The scripted start failure then comes out of the connect
  // step, before the first print, which is why the output is empty.
  ASSERT_FALSE(refused.result);
  EXPECT_THAT(refused.error(), HasSubstr("no disk"));
  EXPECT_EQ(refused.out, "");
}

}  // namespace
}  // namespace korvo::probe
