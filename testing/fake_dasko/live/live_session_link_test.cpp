// testing/fake_dasko/live/live_session_link_test.cpp — a window's session connection to the live
// daemon, read with the client library's own surface: the handshake and first screen, typing
// that comes back as diffs, a resize that the pane's program sees, output floods coalesced, and
// a shell that exits closing its pane.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/control.h"
#include "korvo_client/control_layout.h"
#include "testing/fake_dasko/live/live_test_support.h"
#include "testing/fake_dasko/live/session_link.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace cm = korvo_client::client_message;
namespace sm = korvo_client::server_message;
using Clock = std::chrono::steady_clock;

TEST(LiveSessionLink, AttachGetsTheLayoutTheWorkspacesAndTheActiveTab) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  WindowPeer window(daemon.client_path());
  ASSERT_TRUE(window.attach(100, 30));
  ASSERT_TRUE(
      window.until([](const auto& s) { return s.frame && s.sidebars && s.workspaces_received; }));
  const auto& s = window.surface();
  EXPECT_TRUE(s.sidebars->layout.left.visible);
  EXPECT_EQ(s.sidebars->layout.left.width, 32);
  ASSERT_EQ(s.workspaces.size(), 2u);
  EXPECT_EQ(s.workspaces[0].name, "weather-app");
  EXPECT_TRUE(s.workspaces[0].active);
  EXPECT_EQ(s.workspaces[0].branch, "main");
  EXPECT_EQ(s.frame->width, 100);
  EXPECT_EQ(s.frame->height, 30);
  // One pane in a box right of the band, from the top row the window hides to the status row.
  EXPECT_EQ(std::string_view(s.frame->cells[1 * 100 + 32].symbol), "┌");
  EXPECT_EQ(std::string_view(s.frame->cells[28 * 100 + 99].symbol), "┘");
  EXPECT_TRUE(window.shows("$ ")) << "the shell's prompt";
}

TEST(LiveSessionLink, TypingComesBackAsDiffsAndAResizeReachesTheProgram) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  WindowPeer window(daemon.client_path());
  ASSERT_TRUE(window.attach(100, 30));
  ASSERT_TRUE(window.shows("$ "));
  window.type("echo live-$((6*7))\n");
  EXPECT_TRUE(window.shows("│live-42"));
  // The window's grid: the pane's box is its columns right of the band, less its border.
  window.send(cm::Resize{120, 40, 8, 17});
  ASSERT_TRUE(window.until([](const auto& s) { return s.frame && s.frame->width == 120; }));
  window.type("stty size\n");
  EXPECT_TRUE(window.shows("36 86")) << WindowPeer::screen_text(*window.surface().frame);
}

TEST(LiveSessionLink, AFloodOfOutputIsCoalescedIntoFewScreens) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  WindowPeer window(daemon.client_path());
  ASSERT_TRUE(window.attach(100, 30));
  ASSERT_TRUE(window.shows("$ "));
  window.screens().clear();
  const auto started = Clock::now();
  window.type("seq 1 100000; echo flood-done\n");
  ASSERT_TRUE(window.shows("│flood-done"));
  const auto took = Clock::now() - started;
  const auto allowed = took / kScreenInterval + 2;
  EXPECT_LE(static_cast<long>(window.screens().size()), static_cast<long>(allowed))
      << window.screens().size() << " screens in "
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST(LiveSessionLink, AShellThatExitsClosesItsPane) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  WindowPeer window(daemon.client_path());
  ASSERT_TRUE(window.attach(100, 30));
  ASSERT_TRUE(window.shows("$ "));
  auto client = korvo_client::control::ControlClient::connect(daemon.api_path());
  ASSERT_TRUE(korvo_client::control::split_pane(client, "down"));
  ASSERT_TRUE(window.until([](const auto& s) { return s.frame && boxes(*s.frame) == 2; }));
  window.type("exit\n");  // the new pane has the focus
  EXPECT_TRUE(window.until([](const auto& s) { return s.frame && boxes(*s.frame) == 1; }));
  EXPECT_TRUE(
      eventually([&] { return korvo_client::control::tabs(client).value()[0].panes == 1; }));
  EXPECT_NE(daemon.log_text().find("live closed %"), std::string::npos);
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
