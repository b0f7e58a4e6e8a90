// The window's side of the status item: the model it hands over and its picks, carried out in
// order up to a quit, with the pending opens that wait for their endpoint.
#include "korvo/gui/notices/status_picks.h"

#include <gtest/gtest.h>

#include <chrono>

#include "korvo/gui/notices/app_endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_poll.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::ShellFixture;

// One object stands in for both ports: it records the models it is given and hands out the picks a
// test has scripted.
class ScriptedStatusItem final : public StatusItem, public AuxWindows {
 public:
  bool available() override { return true; }
  void sync_status_item(menubar::WindowKey window, bool on,
                        const menubar::StatusModel& model) override {
    synced.push_back({window, on, model});
  }
  std::vector<menubar::StatusPick> take_picks(menubar::WindowKey) override {
    // The exchange leaves the list empty, so a scripted pick is delivered once, as with a real
    // menu.
    return std::exchange(picks, {});
  }
  std::vector<menubar::StatusPick> update_status_item(bool on,
                                                      const menubar::StatusModel& model) override {
    // Key 0 marks a sync that came from the application and not from a window.
    synced.push_back({0, on, model});
    return std::exchange(picks, {});
  }
  void release_status_owner(menubar::WindowKey) override {}
  void on_click(std::function<void()>) override {}
  bool update_window_open() override { return false; }
  void open_update_window(std::shared_ptr<Updater>) override { ++update_windows; }
  void open_about() override { ++abouts; }
  void open_appearances(const korvo_client::control::Endpoint&, const std::filesystem::path&,
                        std::function<bool()>) override {}

  struct Sync {
    menubar::WindowKey window;
    bool on;
    menubar::StatusModel model;
  };
  std::vector<Sync> synced;
  std::vector<menubar::StatusPick> picks;  // what the next take hands over
  int abouts = 0;
  int update_windows = 0;
};

// Member order matters: `item` must exist before `shell` is built, because the lambda passed to it
// reads `item`, and `view` is opened from the finished shell.
struct PickWindow {
  PickWindow()
      : shell([this](AppPorts& ports) {
          ports.status_item = item;
          ports.aux_windows = item;
        }),
        view(shell.open_window()) {}
  bool tick(std::vector<menubar::StatusPick> picks = {}) {
    // Overwrites what was scripted before, so a tick without arguments runs with no picks and
    // shows what pending work does by itself.
    item->picks = std::move(picks);
    return view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { return notices::sync_status_picks(v, cx); });
  }
  std::shared_ptr<ScriptedStatusItem> item = std::make_shared<ScriptedStatusItem>();
  ShellFixture shell;
  korvo_ui::Entity<KorvoView> view;
};

// Follows one agent and two pins through the model; the pin saved for session "other" must be
// filtered out, which leaves one.
TEST(StatusPicks, TheItemGetsTheWindowsAgentsAndPinnedWorkspacesUnderItsKey) {
  PickWindow w;
  korvo_client::control::AgentInfo ana;
  ana.pane = "%1";
  ana.name = "ana";
  ana.status = "blocked";
  ana.workspace_name = "api";
  w.view->lists.agents = {ana};
  w.view->lists.agents_received = true;
  w.view->settings.menu_bar = true;
  w.view->settings.pinned_workspaces = {{w.view->session_name, "local", "/src/web", "web"},
                                        {std::string("other"), "local", "/src/x", "x"}};
  // Syncing alone is not a change: no pick was taken and no workspace was waiting.
  EXPECT_FALSE(w.tick());
  ASSERT_EQ(w.item->synced.size(), 1u);
  const auto& sync = w.item->synced[0];
  EXPECT_EQ(sync.window, w.view->window_key);
  EXPECT_TRUE(sync.on);
  ASSERT_EQ(sync.model.agents.size(), 1u);
  EXPECT_EQ(sync.model.agents[0].endpoint_key, "local");
  EXPECT_EQ(sync.model.agents[0].endpoint_label, "Local");
  EXPECT_EQ(sync.model.agents[0].agent_id, "%1");
  EXPECT_EQ(sync.model.agents[0].status, "blocked");
  EXPECT_EQ(sync.model.agents[0].place, "api");
  ASSERT_EQ(sync.model.pinned.size(), 1u) << "only this session's";
  EXPECT_EQ(sync.model.pinned[0].title, "web");
  EXPECT_EQ(sync.model.pinned[0].path, "/src/web");

  w.view->settings.menu_bar = false;
  (void)w.tick();
  // The window syncs even with the setting off and passes the flag along, so the item learns that
  // it has to go.
  EXPECT_FALSE(w.item->synced.back().on);
}

// The quit sits in the middle of the batch: three picks before it must act, and the About and the
// agent after it must leave no trace.
TEST(StatusPicks, PicksActInOrderAndNothingAfterAQuit) {
  PickWindow w;
  const bool energy = w.view->settings.energy_mode;
  EXPECT_TRUE(w.tick({menubar::PickShow{}, menubar::PickEnergy{}, menubar::PickUpdates{},
                      menubar::PickQuit{}, menubar::PickAbout{},
                      menubar::PickAgent{"local", "%1"}}));
  EXPECT_NE(w.view->settings.energy_mode, energy);
  EXPECT_EQ(w.item->update_windows, 1);
  EXPECT_EQ(w.item->abouts, 0) << "after the quit";
  EXPECT_FALSE(w.view->pending_pick);

  (void)w.tick({menubar::PickAbout{}});
  // One and not two: the About behind the quit was discarded, not kept for this tick.
  EXPECT_EQ(w.item->abouts, 1);
}

// The pick names machine "m1", which this window has no link to, so it has to stay in the slot at
// first.
TEST(StatusPicks, AnAgentOfAMachineWithoutLinkWaitsTwentySecondsThenGoes) {
  PickWindow w;
  (void)w.tick({menubar::PickAgent{"m1", "%4"}});
  ASSERT_TRUE(w.view->pending_pick);
  EXPECT_EQ(w.view->pending_pick->first, (EndpointPick{"m1", "%4"}));
  // The status sync only stores an agent pick; apply_pending_connect is the step that settles it,
  // so the test runs that step directly.
  auto settle = [&] {
    return w.view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { return apply_pending_connect(v, cx); });
  };
  // The two advances land on either side of the limit: 19 s is still within the 20 s wait, 19 + 2
  // = 21 s is beyond it.
  w.shell.clock.advance(19s);
  (void)settle();
  EXPECT_TRUE(w.view->pending_pick);
  w.shell.clock.advance(2s);
  (void)settle();
  EXPECT_FALSE(w.view->pending_pick);
}

// Here the wait belongs to sync_status_picks itself, so plain ticks are enough to drive it.
TEST(StatusPicks, APinnedWorkspaceOfAnUnknownMachineIsHandedOnAfterTwentySeconds) {
  PickWindow w;
  // PickPinned carries no machine, so the selected endpoint "m9" becomes the workspace's endpoint.
  w.view->selected_endpoint = std::optional<std::string>("m9");
  (void)w.tick({menubar::PickPinned{"", "/src/web"}});
  // The tick that stored the request has already tried to open it; it is still here because "m9"
  // is not among the machines and no time has passed.
  ASSERT_TRUE(w.view->pending_workspace_open);
  EXPECT_EQ(w.view->pending_workspace_open->first.endpoint, "m9");
  w.shell.clock.advance(19s);
  EXPECT_FALSE(w.tick());
  EXPECT_TRUE(w.view->pending_workspace_open);
  w.shell.clock.advance(2s);
  // True without a single pick: opening the waiting workspace counts as a change too.
  EXPECT_TRUE(w.tick());
  EXPECT_FALSE(w.view->pending_workspace_open);
  // The toast shows that the wait ends in an attempt to open the workspace, not in a silent drop.
  EXPECT_TRUE(testing::has_toast(*w.view, "web is on a machine that is no longer saved"));

  // One of this computer goes at once.
  w.view->selected_endpoint = std::optional<std::string>();
  (void)w.tick({menubar::PickPinned{"", "/src/web"}});
  // A selection holding an empty endpoint means this computer, which is known from the start, so
  // storing and opening happen within one tick.
  EXPECT_FALSE(w.view->pending_workspace_open);
}

// Covers the application's own polling, which serves the item while there is no window, and its
// handover once one opens.
TEST(StatusPicks, WithoutAWindowTheApplicationKeepsTheItemAndItsPicksUpToAQuit) {
  auto item = std::make_shared<ScriptedStatusItem>();
  ShellFixture shell([&](AppPorts& ports) {
    ports.status_item = item;
    ports.aux_windows = item;
  });
  shell.shell->start().settings.borrow_mut()->menu_bar = true;
  // Shared by both polls, so the second one can show the menu-bar flag being cleared again.
  AppPollState state;
  item->picks = {menubar::PickEnergy{}, menubar::PickAbout{}, menubar::PickQuit{},
                 menubar::PickShow{}, menubar::PickAbout{}};
  const bool energy = shell.shell->start().settings.get().energy_mode;
  poll_app(*shell.shell, state);
  EXPECT_TRUE(state.menubar) << "the application's feeds while no window is open";
  ASSERT_EQ(item->synced.size(), 1u);
  EXPECT_TRUE(item->synced[0].on);
  EXPECT_NE(shell.shell->start().settings.get().energy_mode, energy);
  EXPECT_EQ(item->abouts, 1) << "the About after the quit is dropped";
  // The Show is listed after the quit, so it must not open a window.
  EXPECT_TRUE(shell.shell->main_views().empty()) << "so is the Show";

  auto view = shell.open_window();
  poll_app(*shell.shell, state);
  EXPECT_FALSE(state.menubar) << "a window notifies by itself";
  // The count stays at one because poll_app no longer syncs the item when a main window is there.
  EXPECT_EQ(item->synced.size(), 1u);
}

}  // namespace
}  // namespace korvo::gui
