#include "korvo/gui/window/session/session_list.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::machines::MachineInfo;
using korvo_client::machines::Online;
using testing::AttachFixture;
using testing::has_toast;

korvo_ui::Entity<KorvoView> settled_window(AttachFixture& f) {
  auto view = f.open_window();
  EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) { return !v.local_connecting(); }));
  EXPECT_TRUE(f.settle_machine_lists(view));
  view->local_retry_at.reset();
  return view;
}

MachineInfo listed(const std::string& id, bool enabled, Online online = Online::Unknown) {
  MachineInfo m;
  m.id = id;
  m.enabled = enabled;
  m.online = online;
  return m;
}

TEST(SessionCommands, AStopKeepsTheLabelADeleteDropsItAndFailuresSayWhatFailed) {
  AttachFixture f;
  auto view = settled_window(f);
  for (const char* name : {"x", "w"}) {
    view->settings.session_labels[name] = "Client";
    view->settings.session_icons[name] = "cloud";
  }
  view->save_settings();
  view->core.starting_sessions = {"x", "w", "y"};
  (void)view->results->session_commands.tx.try_send(jobs::SessionStopped{"x", false});
  (void)view->results->session_commands.tx.try_send(jobs::SessionStopped{"w", true});
  (void)view->results->session_commands.tx.try_send(
      jobs::SessionCommandFailed{"dasko not found", "y", jobs::SessionOperation::Start});
  (void)view->results->session_commands.tx.try_send(
      jobs::SessionCommandFailed{"busy", "z", jobs::SessionOperation::Delete});
  f.shell().tick(view);
  EXPECT_EQ(view->settings.session_labels.at("x"), "Client") << "for when it runs again";
  EXPECT_EQ(view->settings.session_icons.at("x"), "cloud");
  EXPECT_FALSE(view->settings.session_labels.contains("w"));
  EXPECT_FALSE(view->settings.session_icons.contains("w")) << "the default icon, layers";
  EXPECT_TRUE(has_toast(*view, "stopped x"));
  EXPECT_TRUE(has_toast(*view, "deleted w"));
  EXPECT_TRUE(has_toast(*view, "couldn't start y: dasko not found"));
  EXPECT_TRUE(has_toast(*view, "couldn't delete z: busy"));
  EXPECT_TRUE(view->core.starting_sessions.empty());
}

TEST(SessionList, ANewSessionIsListedAtTheNextRescan) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    AttachFixture f;
    auto view = settled_window(f);
    f.shell().activity = active ? 1 : 0;  // the application's
    const auto before = view->core.session_list_generation;
    f.shell().clock.advance(10s);
    // A scan, listed on a worker, that has reported before the session appears.
    ASSERT_TRUE(f.tick_until(view, [before](const KorvoView& v) {
      return v.core.session_list_generation != before && v.core.session_lists_running == 0;
    }));
    std::filesystem::create_directories(f.shell().daemon_home() / "sessions" / "x");
    const auto wait = active ? kSessionRescanActive : kSessionRescanInactive;
    f.shell().clock.advance(wait - 100ms);
    const auto listed_x = [](const KorvoView& v) {
      for (const auto& s : v.core.session_infos) {
        if (s.name == "x") return true;
      }
      return false;
    };
    f.tick_for(view, 100ms);
    EXPECT_FALSE(listed_x(*view)) << "not due yet";
    f.shell().clock.advance(100ms);
    EXPECT_TRUE(f.tick_until(view, listed_x));
  }
}

// A listing that a hung file system holds is not joined by another at every rescan.
TEST(SessionList, NoRescanStartsWhileAListingRuns) {
  AttachFixture f;
  auto view = settled_window(f);
  view->core.session_lists_running = 1;
  const auto generation = view->core.session_list_generation;
  f.shell().clock.advance(30s);
  f.shell().tick(view);
  f.shell().clock.advance(30s);
  f.shell().tick(view);
  EXPECT_EQ(view->core.session_list_generation, generation);
  view->core.session_lists_running = 0;
  f.shell().tick(view);
  EXPECT_EQ(view->core.session_list_generation, generation + 1);
}

TEST(MachineList, RefreshesSoonerWhileAnEnabledMachineIsNeitherKnownNorRetried) {
  AttachFixture f;
  auto view = settled_window(f);
  auto& clock = f.shell().clock;
  f.shell().activity = 1;
  const auto now = clock.now();
  view->core.machine_refreshed_at = now;
  view->machines = {listed("local", true), listed("m1", true)};
  EXPECT_EQ(machine_refresh_due(*view, now), now + kMachineRefreshSoon);
  view->core.reconnects.machines["m1"] = RetrySchedule{now + 5s, 1};
  EXPECT_EQ(machine_refresh_due(*view, now), now + kMachineRefreshCalm) << "waiting to retry";
  f.shell().activity = 0;
  EXPECT_EQ(machine_refresh_due(*view, now), now + kMachineRefreshCalm * kInactiveRefreshFactor);
  view->core.machine_refresh_now = true;
  EXPECT_EQ(machine_refresh_due(*view, now), now);
  view->machine_refresh_in_flight = true;
  EXPECT_FALSE(machine_refresh_due(*view, now)) << "one runs";
}

// A plain list keeps the states it does not know and this computer's entry; a list for an
// endpoint no longer on show is dropped and asks for a refresh.
TEST(MachineList, StatusListsKeepWhatTheyLeaveUnknown) {
  AttachFixture f;
  auto view = settled_window(f);
  view->machines = {listed("local", true, Online::Online), listed("m1", false, Online::Offline)};
  (void)view->results->machines.tx.try_send(jobs::MachineList{
      std::vector<MachineInfo>{listed("m1", false), listed("m2", false)}, false, "local"});
  f.shell().tick(view);
  ASSERT_EQ(view->machines.size(), 3u);
  EXPECT_EQ(view->machines[0].id, "local");
  EXPECT_EQ(view->machines[0].online, Online::Online);
  EXPECT_EQ(view->machines[1].online, Online::Offline) << "m1 kept its state";
  EXPECT_EQ(view->machines[2].online, Online::Unknown);

  view->machine_refresh_in_flight = true;
  (void)view->results->machines.tx.try_send(
      jobs::MachineList{std::vector<MachineInfo>{}, true, "elsewhere"});
  f.shell().tick(view);
  EXPECT_EQ(view->machines.size(), 3u);
  EXPECT_TRUE(view->core.machine_refresh_now || view->machine_refresh_in_flight);
}

// Only enabled machines but "local" are connected, a list seen before starts nothing, and a
// machine that left takes its parked session and its retry with it.
TEST(MachineList, ConnectsTheEnabledMachinesOnce) {
  AttachFixture f;
  auto view = settled_window(f);
  std::vector<MachineInfo> machines = {listed("local", true), listed("off", false),
                                       listed("m1", true)};
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    EXPECT_TRUE(set_machine_list(v, cx, machines));
    EXPECT_EQ(v.connecting_endpoints, std::set<std::string>{"m1"});
    v.connecting_endpoints.clear();
    EXPECT_FALSE(set_machine_list(v, cx, machines)) << "the same list";
    EXPECT_TRUE(v.connecting_endpoints.empty());
    v.core.reconnects.machines["m1"] = RetrySchedule{cx.app().now() + 1s, 3};
    machines[2].enabled = false;
    EXPECT_TRUE(set_machine_list(v, cx, machines));
    EXPECT_FALSE(v.core.reconnects.machines.contains("m1")) << "no longer enabled";
    EXPECT_TRUE(v.connecting_endpoints.empty());
  });
}

}  // namespace
}  // namespace korvo::gui
