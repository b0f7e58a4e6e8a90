/*
 * Drives connect_session and the pump against fake daemons and checks what the window shows
 * afterwards. An attach finishes on a worker, so the tests start it inside a view update and then
 * tick the window until a field or toast proves that the result was applied. Refusals made before
 * any worker starts are checked at once, without ticking. Where nothing should happen, the tests
 * compare a log count, a deleted file or the state after some extra ticks.
 */
#include "korvo/gui/window/session/session_attach.h"

#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_notices_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/connection.h"
#include "korvo_client/control_layout.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;
using testing::has_toast;

// Only starts the attach and drops the attempt number; the result needs ticks to arrive.
void attach(const korvo_ui::Entity<KorvoView>& view, std::string_view name) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { connect_session(v, cx, name); });
}

// Waits for the window's own first attach, to this computer's default session.
void wait_attached(AttachFixture& f, const korvo_ui::Entity<KorvoView>& view) {
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }))
      << view->status_text;
}

TEST(ConnectSession, DefaultAndNamedSessionsUseDiscoverysSocketsAndResetTheNotices) {
  AttachFixture f;
  f.script(R"({"api": {"replies": {"pane.current": {"result": {"pane": "%7"}}}}})");
  f.start_server("default");
  f.start_server("Default");
  auto view = f.open_window();
  wait_attached(f, view);
  const auto home = f.shell().daemon_home();

  // Seeds a notice as already delivered, so that the attach has one to withdraw.
  f.notices->delivered = {"korvo-blocked-local-%1"};
  attach(view, "default");
  // session_attached is already true from the window's first attach, so the wait watches a field
  // that the new attach fills.
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.connect_target.socket; }));
  EXPECT_EQ(view->connect_target.socket, home / "dasko-client.sock");
  EXPECT_EQ(view->session_name, std::nullopt);
  EXPECT_EQ(f.notices->withdrawn, std::vector<std::string>{"korvo-blocked-local-%1"});
  auto client = control_target(*view, std::nullopt);
  ASSERT_TRUE(client.has_value());
  // "%7" is the scripted reply, so the client really reached the fake daemon.
  EXPECT_EQ(korvo_client::control::focused_pane(*client), "%7");

  attach(view, "Default");
  // The previous attach left session_name empty, so a value here means that the second one was
  // applied.
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_name; }));
  EXPECT_EQ(view->session_name, "Default") << "the name keeps its case";
  EXPECT_EQ(view->connect_target.socket, home / "sessions" / "Default" / "dasko-client.sock");
  EXPECT_EQ(view->api_socket(), home / "sessions" / "Default" / "dasko.sock");
  EXPECT_TRUE(control_target(*view, std::nullopt).has_value());
  // No machine of this name is in the window's list, and control_target does not fall back to the
  // local session.
  EXPECT_FALSE(control_target(*view, std::string("unsaved")).has_value());
  EXPECT_TRUE(view->session_attached);
}

TEST(ConnectSession, ABadNameOrAStoppedSessionLeavesTheWindowAsItWas) {
  AttachFixture f;
  f.start_server("default");
  auto view = f.open_window();
  wait_attached(f, view);
  // Counted after the first attach, so any later difference would come from the two attempts
  // below.
  const auto accepts = f.log_lines_containing("accept ").size();

  attach(view, "../x");
  // Validation fails on the calling thread, so the toast is there without a tick.
  EXPECT_TRUE(has_toast(*view, "couldn't attach to ../x: invalid session name: ../x"));

  attach(view, "stopped");
  const std::string stopped = fmt::format(
      "couldn't attach to stopped: no Dasko server at {}",
      (f.shell().daemon_home() / "sessions" / "stopped" / "dasko-client.sock").string());
  // This name is valid, so the failure comes from the worker and has to be waited for.
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView& v) { return has_toast(v, stopped); }));
  EXPECT_EQ(view->session_name, std::nullopt);
  EXPECT_TRUE(view->session_attached);
  EXPECT_TRUE(view->connection.has_value());
  EXPECT_EQ(f.log_lines_containing("accept ").size(), accepts) << "the fake saw nothing";
}

TEST(ConnectSession, ARepeatAttachSavesNothingNew) {
  AttachFixture f;
  f.start_server("work");
  auto view = f.open_window();
  attach(view, "work");
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_name; }));
  const auto file = f.shell().config_dir() / "settings.json";
  EXPECT_EQ(settings::Settings::load(f.shell().config_dir()).last_session, "work");
  // With the file gone, any further save would show up as a new one.
  std::filesystem::remove(file);

  // session_name is already "work" and can't signal the second attach. The marker can: attach()
  // replaces it with "connecting to work…" in the same call that ends with remember_last_session,
  // so a save would have happened by then.
  view->status_text = "before";
  attach(view, "work");
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.status_text != "before"; }));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ConnectSession, OfTwoAttemptsOnlyTheLaterApplies) {
  AttachFixture f;
  // The script in force when a server starts is the one meant for it: "slow" gets the 1500 ms
  // handshake delay, and "{}" replaces the script before "quick" starts.
  f.script(R"({"handshake_delay_ms": 1500})");
  f.start_server("slow");
  f.script("{}");
  f.start_server("quick");
  auto view = f.open_window();
  attach(view, "slow");
  attach(view, "quick");
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_name; }));
  EXPECT_EQ(view->session_name, "quick");
  // The slow daemon answers meanwhile; its attach is dropped.
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView&) {
    return !f.log_lines_containing("closed ").empty();
  }));
  // Extra ticks give a late outcome the chance to be applied wrongly before the checks.
  f.tick_for(view, 300ms);
  EXPECT_EQ(view->session_name, "quick");
  // Checks the connection itself, as the name alone could be right over the wrong daemon.
  EXPECT_EQ(view->connection->session(), "quick");
}

TEST(WorkerStart, ARefusedThreadToastsClearsItsGuardAndTheNextStartWorks) {
  AttachFixture f;
  auto view = f.open_window();
  // The window's own connect must have ended first, or local_connecting() would still be true
  // because of it.
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return !v.local_connecting(); }));
  {
    // Threads are refused until this object leaves the block, so the start after the block can
    // succeed.
    jobs::RefuseThreadsForTesting refuse;
    view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_connect_worker(v, cx); });
    EXPECT_TRUE(has_toast(*view, "failed to spawn thread"));
    // A guard left set here would make the window look busy connecting with no worker running.
    EXPECT_FALSE(view->local_connecting());
    attach(view, "work");
    EXPECT_TRUE(has_toast(*view, "couldn't attach to work: failed to spawn thread"));
  }
  view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_connect_worker(v, cx); });
  EXPECT_TRUE(view->local_connecting());
}

}  // namespace
}  // namespace korvo::gui
