#include "korvo/gui/window/session/reconnect.h"

#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;
using std::chrono::milliseconds;

bool pump_results(const korvo_ui::Entity<KorvoView>& view) {
  return view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { return apply_connect_results(v, cx); });
}

// How long after `now` the local retry is due.
milliseconds local_wait(const KorvoView& v, Instant now) {
  return std::chrono::duration_cast<milliseconds>(*v.local_retry_at - now);
}

void post(KorvoView& v, jobs::ConnectionMessage message) {
  (void)v.results->connection.tx.try_send(std::move(message));
}

// The window's own first connect fails (no daemon), then the test injects results.
korvo_ui::Entity<KorvoView> detached_window(AttachFixture& f) {
  auto view = f.open_window();
  EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) { return !v.local_connecting(); }));
  return view;
}

TEST(Reconnect, LocalAttemptsBackOffAndAResultNotInFlightChangesNothing) {
  AttachFixture f;
  auto view = detached_window(f);
  auto& clock = f.shell().clock;
  view->local_retry_at.reset();
  view.update([&](KorvoView& v, korvo_ui::Context&) { schedule_local_reconnect(v, clock.now()); });
  EXPECT_GE(local_wait(*view, clock.now()), 750ms);
  EXPECT_LE(local_wait(*view, clock.now()), 1250ms);

  const struct {
    milliseconds low, high;
  } kAfterFailure[] = {{1500ms, 2500ms}, {3000ms, 5000ms}, {6000ms, 10000ms}};
  for (const auto& c : kAfterFailure) {
    SCOPED_TRACE(c.low.count());
    view->connecting_endpoints.insert(kLocalEndpoint);
    post(*view, jobs::ConnectFailed{"no Dasko server at /x", false});
    EXPECT_TRUE(pump_results(view));
    EXPECT_FALSE(view->local_connecting());
    EXPECT_GE(local_wait(*view, clock.now()), c.low);
    EXPECT_LE(local_wait(*view, clock.now()), c.high);
  }
  EXPECT_EQ(view->status_text, "local server unavailable: no Dasko server at /x");

  const auto due = view->local_retry_at;
  view->status_text = "unchanged";
  post(*view, jobs::ConnectFailed{"late", true});
  EXPECT_FALSE(pump_results(view));
  EXPECT_EQ(view->status_text, "unchanged");
  EXPECT_EQ(view->local_retry_at, due);
  EXPECT_FALSE(view->daemon_missing);
}

TEST(Reconnect, ADueAttemptStartsOnceAndNeverOverlaps) {
  AttachFixture f;
  f.script(R"({"handshake_delay_ms": 1000})");
  f.start_server("default");
  auto view = f.open_window();  // its first connect stalls in the handshake
  auto start = [&] {
    view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_connect_worker(v, cx); });
  };
  start();
  start();
  view->local_retry_at = f.shell().clock.now();
  f.shell().tick(view);
  EXPECT_EQ(view->local_retry_at, f.shell().clock.now()) << "not moved while one is in flight";
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  EXPECT_EQ(f.log_lines_containing("accept ").size(), 1u) << "one handshake";
  EXPECT_FALSE(view->local_retry_at.has_value());
}

TEST(Reconnect, ALostDaemonIsRetriedAndTheReturnSendsFrontAndSize) {
  AttachFixture f;
  f.start_server("default");
  auto view = f.open_window();
  auto& clock = f.shell().clock;
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  EXPECT_TRUE(view->toasts.entries().empty()) << "the first attach reconnects nothing";
  // The writer thread sends on its own time: the daemon must have the first attach's messages
  // before it goes, or the count below is off by them.
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView&) {
    return f.log_lines_containing("Resize").size() == 1;
  }));

  f.stop_server("default");
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) {
    return v.status_text.starts_with("disconnected · ");
  }));
  const Instant lost = clock.now();
  ASSERT_TRUE(view->local_retry_at.has_value());
  EXPECT_GE(*view->local_retry_at - lost, 750ms);
  EXPECT_LE(*view->local_retry_at - lost, 1250ms);

  clock.advance(1250ms);
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) {
    return v.status_text.starts_with("local server unavailable: ");
  }));

  f.start_server("default");
  clock.advance(2500ms);
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  ASSERT_EQ(view->toasts.entries().size(), 1u);
  EXPECT_EQ(view->toasts.entries()[0].message, "reconnected");
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView&) {
    return f.log_lines_containing("Resize").size() == 2;
  })) << ::testing::PrintToString(f.log_lines_containing(""));
  EXPECT_EQ(f.log_lines_containing("PeekMode kind=Foreground").size(), 2u)
      << "after the first attach and after the return";
  const auto received = f.log_lines_containing("recv ");
  ASSERT_GE(received.size(), 2u);
  EXPECT_NE(received[received.size() - 2].find("PeekMode kind=Foreground"), std::string::npos);
  // The size the render last measured for the pane area.
  const std::string size = "Resize columns=" + std::to_string(view->core.window_size.columns) +
                           " rows=" + std::to_string(view->core.window_size.rows);
  EXPECT_NE(received.back().find(size), std::string::npos) << received.back();
}

TEST(Reconnect, MachineResultsShowHintsRetriesAndLinks) {
  AttachFixture f;
  auto view = detached_window(f);
  auto& clock = f.shell().clock;
  korvo_client::machines::MachineInfo box;
  box.id = "box";
  box.enabled = true;
  view->machines = {box};

  const struct {
    std::string error;
    std::string status;
  } kFailures[] = {
      {"protocol mismatch: expected 20",
       "box: protocol mismatch: expected 20 — open Settings and choose Update on that machine, "
       "then Restart"},
      {"refused", "box: refused"},
      {"refused", "box: refused (still retrying)"},
      {"refused", "box: refused (still retrying)"},
  };
  for (const auto& c : kFailures) {
    SCOPED_TRACE(c.status);
    view->connecting_endpoints.insert("box");
    post(*view, jobs::MachineConnectFailed{c.error, "box"});
    EXPECT_TRUE(pump_results(view));
    EXPECT_EQ(view->status_text, c.status);
  }
  EXPECT_EQ(view->core.reconnects.machines.at("box").attempts, 4u);

  // A disabled machine's schedule goes at its next due tick, without an attempt.
  view->machines[0].enabled = false;
  clock.advance(40s);
  f.shell().tick(view);
  EXPECT_FALSE(view->core.reconnects.machines.contains("box"));
  EXPECT_FALSE(view->connecting_endpoints.contains("box"));
}

TEST(Reconnect, AMachineThatComesBackWhileThisComputerIsShownBecomesALink) {
  AttachFixture f;
  f.start_server("default");
  auto view = f.open_window();
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  auto machine_connection = korvo_client::connection::connect(
      korvo_client::ConnectTarget{std::nullopt, f.shell().daemon_home() / "dasko-client.sock"}, 80,
      24);
  ASSERT_TRUE(machine_connection.has_value());
  korvo_client::machines::MachineInfo box;
  box.id = "box";
  view->core.reconnects.machines["box"] = RetrySchedule{f.shell().clock.now(), 2};
  view->connecting_endpoints.insert("box");
  post(*view, jobs::Connected{*std::move(machine_connection), box});
  EXPECT_TRUE(pump_results(view));
  EXPECT_EQ(view->links->keys(), std::vector<std::string>{"box"});
  EXPECT_FALSE(view->core.reconnects.machines.contains("box"));
  EXPECT_TRUE(view->toasts.entries().empty());
}

}  // namespace
}  // namespace korvo::gui
