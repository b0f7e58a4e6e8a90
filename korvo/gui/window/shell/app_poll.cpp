/*
 * Each pass picks one of three outcomes from the windows and the settings: leave the work to the
 * open windows, quit, or keep the status item. The last polls the application's own feeds, turns
 * their events into notices and the badge, then offers the rows to the status item and carries out
 * the picks it hands back. AppPollState carries what must survive between passes: the feeds, and a
 * workspace waiting for a window that is still being opened. Quitting paths that must not leave a
 * helper set a process-wide flag first, which AppShell::on_quit reads.
 */
#include "korvo/gui/window/shell/app_poll.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include "korvo/gui/notices/app_endpoints.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/pump/energy_mode.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/shell/agent_notice_record.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/launch_target.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/settings.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

// The feeds' slowdown while no window shows their results.
constexpr std::uint32_t kWindowlessFeedSlowdown = 3;

// Rebuilt in full on each windowless pass from the rows just polled and the current settings, so
// no earlier model has to be kept in step.
menubar::StatusModel app_status_model(const std::vector<AgentRow>& rows,
                                      const settings::Settings& settings) {
  menubar::StatusModel model;
  for (const AgentRow& row : rows) {
    model.agents.push_back(menubar::StatusAgentRow{row.endpoint_key, row.caption, row.pane,
                                                   row.label, row.status, row.path, row.color});
  }
  for (const auto& entry : settings.pinned_workspaces) {
    // A missing session becomes an empty string, and so does the local endpoint; another endpoint
    // keeps its key. PickPinned is matched against the same empty-for-missing session form.
    model.pinned.push_back(menubar::StatusPinnedRow{
        entry.session.value_or(""), entry.path, settings::workspace_label(entry),
        entry.endpoint == kLocalEndpoint ? std::string() : entry.endpoint});
  }
  model.energy = settings.energy_mode;
  return model;
}

// Carries out one pick of the windowless item; false for a quit.
bool carry_out_app_pick(AppShell& shell, AppPollState& state, const menubar::StatusPick& pick) {
  return std::visit(
      [&](const auto& p) -> bool {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, menubar::PickAgent>) {
          shell.open_another_window(EndpointPick{p.endpoint_key, p.agent_id});
        } else if constexpr (std::is_same_v<P, menubar::PickPinned>) {
          const auto settings = shell.start().settings.get();
          // The pick carries a session and a path, not the entry itself, so the entry is looked up
          // again in the current settings. If the pin has been removed since the item was filled,
          // nothing is found and the window opens without a workspace.
          const auto found = std::ranges::find_if(settings.pinned_workspaces, [&](const auto& w) {
            return w.session.value_or("") == p.session && w.path == p.path;
          });
          if (found != settings.pinned_workspaces.end()) state.workspace_for_window = *found;
          // The window opens later, once a worker has resolved its target, so the workspace waits
          // in `state` until a pass of poll_app finds a main view.
          shell.open_another_window(std::nullopt);
        } else if constexpr (std::is_same_v<P, menubar::PickShow>) {
          shell.open_another_window(std::nullopt);
        } else if constexpr (std::is_same_v<P, menubar::PickAbout>) {
          shell.ports().aux_windows->open_about();
        } else if constexpr (std::is_same_v<P, menubar::PickUpdates>) {
          start_updater(shell);
        } else if constexpr (std::is_same_v<P, menubar::PickEnergy>) {
          toggle_energy_mode_shared(shell);
        } else {
          static_assert(std::is_same_v<P, menubar::PickQuit>);
          // Set before quitting: on_quit would otherwise spawn a helper while `menu_bar` is on,
          // and the status item the user just quit would come back.
          set_no_menubar_helper();
          QCoreApplication::quit();
          return false;
        }
        return true;
      },
      pick);
}

// The windowless status item: the application's feeds, their notices, the badge and the picks.
void keep_status_item(AppShell& shell, AppPollState& state) {
  // Spawned on the first windowless pass and kept for the following ones; poll_app drops it when a
  // window opens or the setting goes off, and a later windowless pass then starts a new one.
  if (!state.menubar) {
    const TargetHome home = target_home(shell.start().launch, shell.start().daemon_home);
    state.menubar = notices::AppEndpoints::spawn_control_worker(
        home.api_socket(), shell.start().daemon_home, home.session);
  }
  const auto muted = shell.start().theme.get().muted;
  const auto rows = state.menubar->poll({muted.r, muted.g, muted.b}, shell.ui().now());
  Notifications& notifications = *shell.ports().notifications;
  for (const AgentStatusEvent& event : state.menubar->take_status_events()) {
    if (event.kind == AgentStatusEvent::Kind::Blocked) {
      // A blocked agent posts a notice; an event of another kind takes back the notice with that
      // id, so an agent that no longer waits leaves no stale one.
      notify_agent_event(notifications, event);
    } else {
      (void)withdraw_agent_notice(notifications, event.notification_id);
    }
  }
  if (notifications.available()) {
    // Clamped before narrowing: where std::size_t has 64 bits, a count of 4294967296 gives
    // 4294967295, while the cast alone would wrap it to 0 and show no one waiting.
    notifications.set_badge(static_cast<std::uint32_t>(std::min<std::size_t>(
        state.menubar->attention_count(), std::numeric_limits<std::uint32_t>::max())));
  }
  const auto settings = shell.start().settings.get();
  // One call both fills the item and returns the picks made on it.
  for (const auto& pick :
       shell.ports().status_item->update_status_item(true, app_status_model(rows, settings))) {
    // A quit ends the pass, so picks after it in the list are dropped instead of opening windows
    // in a process that is ending.
    if (!carry_out_app_pick(shell, state, pick)) return;
  }
}

}  // namespace

void poll_app(AppShell& shell, AppPollState& state) {
  const auto views = shell.main_views();
  if (!views.empty()) {
    state.menubar.reset();
    // The exchange empties the state as it takes the workspace, so it is handed over once and not
    // again on the next pass.
    if (auto workspace = std::exchange(state.workspace_for_window, std::nullopt)) {
      views.front().update([&](KorvoView& v, korvo_ui::Context& cx) {
        v.pending_workspace_open.emplace(*std::move(workspace), cx.app().now());
      });
    }
    return;
  }
  // The slowdown is set on the pass that finds the application-active flag set; taking the flag
  // clears it, so later windowless passes do not repeat the call.
  if (take_app_active()) korvo_client::control::set_feed_slowdown(kWindowlessFeedSlowdown);
  const bool menu_bar = shell.start().settings.get().menu_bar;
  if (!menu_bar) state.menubar.reset();
  if (!menu_bar && shell.start().menubar_only) {
    set_no_menubar_helper();
    QCoreApplication::quit();
    return;
  }
  // Linux has no Dock to bring a window back: a process with neither a window nor a status item
  // could never be reached again, so it ends (leaving a menu-bar helper when the setting asks).
  if (!menu_bar || !shell.ports().status_item->available()) {
    // A menu-bar-only process that cannot show its item would otherwise start another like
    // itself as it quits, and that one the next, for as long as no tray host runs.
    if (shell.start().menubar_only) set_no_menubar_helper();
    QCoreApplication::quit();
    return;
  }
  keep_status_item(shell, state);
}

void start_updater(AppShell& shell) {
  const auto settings = shell.start().settings.get();
  auto updater = shell.ports().updaters->make(
      updater::FeedConfig::resolve(settings.update_channel, settings.update_feed_url));
  // Has to come before the next line, which moves the updater into the update window.
  updater->check();
  shell.ports().aux_windows->open_update_window(std::move(updater));
}

}  // namespace korvo::gui
