/*
 * Runs real window views against scripted fake session servers and checks switching, timeouts, the
 * sidebar spring, row animation and selection rules. Most switch tests start from TwoEndpoints,
 * pick m1, and tick the view until a condition holds. Waits that the view measures are crossed by
 * advancing the shell's clock, while server and worker activity takes real time. What a daemon was
 * told is read back from the fixture's log.
 */
#include "korvo/gui/window/session/session_switch.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;
using testing::has_toast;

// A window attached to this computer's session, with machine m1's session (another session of
// the fake, reached without SSH) parked beside it. `m1_steps` is what m1 plays after the
// handshake.
struct TwoEndpoints {
  // Uses `f` to build `view`, which works because `f` is declared first and members are
  // initialised in declaration order.
  explicit TwoEndpoints(const std::string& m1_steps) : view(start(f, m1_steps)) {
    EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
    EXPECT_TRUE(f.settle_machine_lists(view));
    korvo_client::machines::MachineInfo m1;
    m1.id = "m1";
    m1.enabled = true;
    view->machines.push_back(m1);
    // The link is connected and installed by hand, which puts m1 among the parked sessions without
    // a pick.
    auto connection = korvo_client::connection::connect(
        korvo_client::ConnectTarget{std::nullopt, f.session_dir("m1") / "dasko-client.sock"}, 80,
        24);
    EXPECT_TRUE(connection.has_value());
    EXPECT_TRUE(
        view->links->install(*view, "m1", *std::move(connection), m1, f.shell().clock.now()));
  }

  void select_m1(std::optional<std::string> session) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      select_session(v, cx, "m1", session, std::nullopt);
    });
  }

  // The two servers, then the window.
  static korvo_ui::Entity<KorvoView> start(AttachFixture& f, const std::string& m1_steps) {
    // Each script is set just before the server that plays it starts, so the order of these calls
    // decides which server gets which steps.
    f.script(testing::kOneFrame);
    f.start_server("default");
    f.script(R"({"steps": )" + m1_steps + "}");
    f.start_server("m1");
    return f.open_window();
  }

  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// Checks for a subsequence by prefix: other lines may stand between the parts. For parts A, B the
// lines A, X, B match, while B, A do not.
bool contains_in_order(const std::vector<std::string>& lines, std::vector<std::string> parts) {
  std::size_t next = 0;
  for (const std::string& line : lines) {
    if (next < parts.size() && line.starts_with(parts[next])) ++next;
  }
  return next == parts.size();
}

TEST(SessionSwitch, TheTargetsPreparedScreenCompletesTheSwap) {
  // m1 answers the switch's three messages with a screen carrying the request's number.
  TwoEndpoints t(R"([{"frame": {}}, {"wait_client_frames": 6}, {"frame": {"sequenced": 1}}])");
  t.select_m1("s1");
  // Checked before any tick, since the pick sets the text itself.
  EXPECT_EQ(t.view->status_text, "switching to m1…");
  ASSERT_TRUE(t.f.tick_until(t.view, [](const KorvoView& v) { return v.endpoint == "m1"; }));
  EXPECT_TRUE(t.view->links->contains("local")) << "this computer's session is parked";
  EXPECT_FALSE(t.view->links->contains("m1")) << "the shown endpoint is never parked";
  // Further ticks and real time let the servers log what the swap sent after the endpoint changed.
  t.f.tick_for(t.view, 200ms);
  const auto lines = t.f.log_lines_containing("recv ");
  std::vector<std::string> kinds;
  for (const auto& line : lines) {
    for (const char* kind :
         {"FocusTarget target=\"s1\"", "PeekMode kind=Preview", "PeekGeometry request=1",
          "PeekMode kind=Foreground", "PeekMode kind=Background"}) {
      if (line.find(kind) != std::string::npos) kinds.push_back(kind);
    }
  }
  EXPECT_TRUE(contains_in_order(kinds, {"FocusTarget target=\"s1\"", "PeekMode kind=Preview",
                                        "PeekGeometry request=1", "PeekMode kind=Foreground"}));
  // Checked apart from the others because it travels on the other session's connection, so its
  // place in the log relative to m1's lines is not fixed.
  EXPECT_TRUE(contains_in_order(kinds, {"PeekMode kind=Background"}))
      << "the session left goes to the background";
}

TEST(SessionSwitch, AScreenForAnotherRequestDoesNotCompleteItEarly) {
  // Without a session name no FocusTarget is sent, so the switch adds two messages instead of
  // three and the script waits for 5 frames, not 6. The screen then carries 7, while the first
  // request of a window is number 1.
  TwoEndpoints t(R"([{"frame": {}}, {"wait_client_frames": 5}, {"frame": {"sequenced": 7}}])");
  t.select_m1(std::nullopt);
  ASSERT_TRUE(t.f.tick_until(t.view, [](const KorvoView& v) {
    return v.links->find("m1") != nullptr && v.links->find("m1")->screen.frame && v.core.pending_focus &&
           v.core.pending_focus->sent;
  }));
  t.f.tick_for(t.view, 300ms);
  // An empty endpoint means this computer is still on show.
  EXPECT_FALSE(t.view->endpoint) << "not before its own screen or the wait";
  // Reaches the judgement in drive_pending_switch, where the mismatched screen still counts as a
  // frame received since the pick.
  t.f.shell().clock.advance(kSwitchWait);
  t.f.shell().tick(t.view);
  EXPECT_EQ(t.view->endpoint, "m1") << "after the wait, a target with a screen that spoke is shown";
}

TEST(SessionSwitch, ATargetWithoutAScreenTimesOutAndGoesBackToTheBackground) {
  // With no steps m1 never sends a frame, so the judgement has nothing to show and cancels.
  TwoEndpoints t("[]");
  t.select_m1(std::nullopt);
  ASSERT_TRUE(t.f.tick_until(
      t.view, [](const KorvoView& v) { return v.core.pending_focus && v.core.pending_focus->sent; }));
  t.f.shell().clock.advance(7s);
  t.f.shell().tick(t.view);
  EXPECT_TRUE(t.view->core.pending_focus) << "still waiting at 7 s";
  // 7 s plus 1 s is exactly kSwitchWait, the first moment at which the wait is over.
  t.f.shell().clock.advance(1s);
  t.f.shell().tick(t.view);
  EXPECT_FALSE(t.view->core.pending_focus);
  EXPECT_FALSE(t.view->endpoint);
  EXPECT_TRUE(has_toast(*t.view, "timed out switching to m1"));
  ASSERT_TRUE(t.f.tick_until(t.view, [&](const KorvoView&) {
    const auto lines = t.f.log_lines_containing("PeekMode kind=Background");
    return lines.size() >= 2;  // parked, then cancelled
  }));
}

TEST(SessionSwitch, AnUnknownMachineIsNamedAndAnAttachDropsEveryParkedSession) {
  TwoEndpoints t("[]");
  t.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    select_session(v, cx, "nowhere", std::nullopt, std::nullopt);
  });
  EXPECT_TRUE(has_toast(*t.view, "unknown machine `nowhere`"));
  // The pick is stored before the machine is looked up, so it outlives the error toast until the
  // attach below clears it.
  EXPECT_TRUE(t.view->core.pending_connect);
  t.view.update([](KorvoView& v, korvo_ui::Context& cx) { connect_session(v, cx, "default"); });
  ASSERT_TRUE(t.f.tick_until(t.view, [](const KorvoView& v) { return v.links->keys().empty(); }));
  EXPECT_FALSE(t.view->core.pending_connect);
  EXPECT_FALSE(t.view->selected_endpoint);
}

// The reveal spring of two toggles 100 ms apart turns back from where the first one stood.
TEST(LeftSidebar, ASecondToggleReversesTheSpringFromItsValue) {
  AttachFixture f;
  auto view = f.open_window();
  auto& clock = f.shell().clock;
  // An empty screen is enough: the toggle takes a frozen copy only if there is a screen.
  view->screen.emplace();
  view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_left_sidebar(v, cx); });
  EXPECT_FALSE(view->left_sidebar_open);
  ASSERT_TRUE(view->core.frozen_screen);
  const auto frozen_at = view->core.frozen_screen->taken_at;
  clock.advance(100ms);
  view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_left_sidebar(v, cx); });
  // The expected value is worked out independently: t is about 0.217 and p about 0.921, so the
  // closing sidebar stands at about 0.079 when the second toggle comes.
  const double t = 0.1 / 0.46;
  const double p = 1 - std::exp(-8 * t) * (std::cos(9 * t) + 0.8888889 * std::sin(9 * t));
  EXPECT_NEAR(view->core.sidebar_reveal_from, 1 - p, 1e-4) << "from the first spring's value";
  EXPECT_EQ(view->core.sidebar_reveal_to, 1);
  EXPECT_TRUE(view->left_sidebar_open);
  EXPECT_EQ(view->core.frozen_screen->taken_at, frozen_at) << "the first toggle's copy stays";
}

// No server is started, so the window ends up detached and each pick takes the branch that starts
// a connect.
TEST(SessionSwitch, RepeatedPicksOfTheDetachedEndpointStartOneConnect) {
  AttachFixture f;
  auto view = f.open_window();
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return !v.local_connecting(); }));
  ASSERT_FALSE(view->session_attached);
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // All five picks happen in one update, with no tick in between that could finish an attempt.
    for (int i = 0; i < 5; ++i) select_session(v, cx, std::nullopt, std::nullopt, std::nullopt);
  });
  std::this_thread::sleep_for(1s);  // every attempt has ended by now
  // The results are drained straight from the channel without ticking the view, so the pump cannot
  // consume one before it is counted.
  int results = 0;
  while (view->results->connection.rx.try_recv()) ++results;
  EXPECT_EQ(results, 1);
}

TEST(SessionSwitch, APickOlderThanTwentySecondsIsDropped) {
  AttachFixture f;
  auto view = f.open_window();
  // m9 is neither parked nor on show, so the pick can never be applied and only its age matters.
  view->pending_pick.emplace(EndpointPick{"m9", ""}, f.shell().clock.now());
  f.shell().clock.advance(20s);
  f.shell().tick(view);
  // The limit is strict, so 20 s still waits and 21 s drops the pick.
  EXPECT_TRUE(view->pending_pick) << "at 20 s it still waits";
  f.shell().clock.advance(1s);
  f.shell().tick(view);
  EXPECT_FALSE(view->pending_pick);
}

TEST(SessionSwitch, AWorkspacePickWinsForFourSecondsThenTheDaemonDecides) {
  AttachFixture f;
  auto view = f.open_window();
  const auto t0 = f.shell().clock.now();
  view->core.optimistic_workspace = OptimisticWorkspace{std::nullopt, "/srv/app", t0};
  EXPECT_TRUE(is_selected_workspace(*view, std::nullopt, "/srv/app", false, t0 + 3s));
  // While the pick is fresh it also overrides the daemon's flag on other workspaces, so a single
  // row shows as selected.
  EXPECT_FALSE(is_selected_workspace(*view, std::nullopt, "/srv/web", true, t0 + 3s));
  // At exactly 4 s the pick is no longer fresh and the daemon's flags decide again.
  EXPECT_FALSE(is_selected_workspace(*view, std::nullopt, "/srv/app", false, t0 + 4s));
  EXPECT_TRUE(is_selected_workspace(*view, std::nullopt, "/srv/web", true, t0 + 4s));
  EXPECT_FALSE(is_selected_workspace(*view, "m1", "/srv/web", true, t0 + 4s)) << "not on show";
}

TEST(SessionRows, AMovedRowSettlesOnTheDampedSpring) {
  using Instant = std::chrono::steady_clock::time_point;
  const Instant t0{std::chrono::hours(2)};
  RowSettle settle{t0, {{"work", 24.0f}}};
  const struct {
    std::string_view name;
    // 339 ms and 340 ms stand on either side of kRowSettleTime; "other" has no recorded offset.
    std::chrono::milliseconds at;
  } kCases[] = {{"work", 0ms}, {"work", 100ms}, {"work", 339ms}, {"work", 340ms}, {"other", 100ms}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.name << " at " << c.at.count() << " ms");
    const double t = c.at.count() / 340.0;
    // The cut-off at t = 1 is tested for real: the bare formula would give about -0.0044 there,
    // outside the tolerance of 0.001. At 100 ms it gives about -1.05, since the spring overshoots
    // the row's resting place.
    const double want =
        c.name != "work" || t >= 1
            ? 0
            : 24 * std::exp(-8 * t) * (std::cos(9 * t) + 0.8888889 * std::sin(9 * t));
    EXPECT_NEAR(row_settle_offset(settle, c.name, t0 + c.at), want, 1e-3);
  }
  EXPECT_EQ(row_settle_offset(RowSettle{}, "work", t0), 0) << "no animation";
}

TEST(SessionSwitch, VisibleEndpointsAreThisComputerThenTheShownAndParkedMachines) {
  TwoEndpoints t("[]");
  using Endpoints = std::vector<std::optional<std::string>>;
  EXPECT_EQ(visible_endpoints(*t.view), (Endpoints{std::nullopt, "m1"}));
  korvo_client::machines::MachineInfo m2;
  m2.id = "m2";
  t.view->machines.push_back(m2);
  // Being in the machine list is not enough; m2 has no link and is not on show.
  EXPECT_EQ(visible_endpoints(*t.view), (Endpoints{std::nullopt, "m1"})) << "m2 is not connected";
  EXPECT_EQ(endpoint_label_or(*t.view, "m1", "api"), "api (m1)");
  EXPECT_EQ(endpoint_label_or(*t.view, std::nullopt, "api"), "api");
}

}  // namespace
}  // namespace korvo::gui
