// What a new view does once its members stand: it reads its target and settings and starts
// the agent feed, the updater and the ports' snapshots; then, once the view is an entity, its
// observers, first workers and tick. Apart from the members' construction (korvo_view.cpp), so
// that neither file includes what the other needs.
#include "korvo/gui/window/view/korvo_view.h"

#include <memory>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/ctl_tunnel.h"
#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/pump/settings_sync.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/launch_target.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

// Every state other than Windowed collapses into one flag, so a switch between two such states
// counts as a change only if the bounds or the display differ too. The same placement gives the
// same floats, which lets record_window_geometry compare for equality.
settings::WindowGeometry geometry_of(const korvo_ui::Placement& p) {
  return settings::WindowGeometry{static_cast<float>(p.bounds.x()),
                        static_cast<float>(p.bounds.y()),
                        static_cast<float>(p.bounds.width()),
                        static_cast<float>(p.bounds.height()),
                        p.state != korvo_ui::WindowState::Windowed,
                        p.display};
}

}  // namespace

void KorvoView::start(const LaunchTarget& target) {
  core.daemon_theme = std::make_unique<DaemonTheme>();
  core.daemon_theme->system_dark = system_is_dark(shell);
  // The home decides both the session name and the socket the agent feed listens on, so it is
  // resolved before either is set.
  const TargetHome home = target_home(target, shell.start().daemon_home);
  daemon_home = home.home;
  session_name = home.session;
  connect_target.session = target.session;
  if (target.socket) connect_target.socket = std::filesystem::path(*target.socket);

  namespace control = korvo_client::control;
  agent_feed = std::make_unique<control::AgentFeed>(control::AgentFeed::start(
      control::Endpoint(control::UnixEndpoint{home.api_socket()}), false, false));

  settings = shared_settings.get();
  // With both copies equal, the first push carries nothing until this window changes a field
  // itself.
  synced = settings;
  // The Changes lists start at the sizes the layout kept; a width of 0 was never chosen.
  splitters.diff_list_height = settings.diff_list_height;
  if (settings.diff_list_width > 0) splitters.diff_list_width = settings.diff_list_width;
  restore_right_sidebar(*this);

  // Needs the settings read above: the channel and the feed URL come from them.
  updater = shell.ports().updaters->make(
      updater::FeedConfig::resolve(settings.update_channel, settings.update_feed_url));

  agent_notices = shell.ports().agent_trackers->make();
  remote_access = shell.ports().remote_access->poll();
  chat_social = shell.ports().chat->snapshot();
}

korvo_ui::Entity<KorvoView> KorvoView::open(AppShell& shell, korvo_ui::Window& window,
                                            const LaunchTarget& target) {
  auto view = korvo_ui::Entity<KorvoView>::create(shell.ui(), shell, window, target, shell.ui());
  const korvo_ui::WeakEntity<KorvoView> weak = view.downgrade();
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    // The constructor cannot set this, as the entity's handle exists only once create has
    // returned.
    v.self = weak;
    // The view owns the observers that hold this callback, so a strong handle here would keep the
    // view alive through itself. Once the view is gone, the upgrade fails and the callback does
    // nothing.
    auto record = [weak] {
      if (auto strong = weak.upgrade()) {
        strong->update([](KorvoView& v, korvo_ui::Context& cx) {
          v.record_window_geometry(v.window, cx.app().now());
        });
      }
    };
    v.observers.push_back(window.observe_placement(record));
    v.observers.push_back(window.observe_activation(record));
    // Records the opening placement too, without waiting for the first move or activation.
    v.record_window_geometry(window, cx.app().now());
    if (v.settings.auto_check_updates) v.updater->check();
    start_first_workers(v, cx);
  });
  start_tick_task(view);
  return view;
}

void KorvoView::push_settings() {
  settings::Settings merged;
  {
    // The borrow ends with this block, so adopt_settings runs on a private copy with the shared
    // one released.
    auto shared = shared_settings.borrow_mut();
    settings::merge_changed_fields(settings, synced, *shared);
    merged = *shared;
  }
  adopt_settings(*this, std::move(merged));
}

void KorvoView::save_settings() {
  // Pushing first puts other windows' changes into the file as well.
  push_settings();
  settings::Settings::save(settings, config_dir);
}

void KorvoView::record_window_geometry(korvo_ui::Window& w, Instant now) {
  const settings::WindowGeometry geometry = geometry_of(w.placement());
  // Activation also lands here, often with nothing moved; returning early keeps it from restarting
  // the delay before the file is written.
  if (settings.window == geometry) return;
  // Set before the push, which finds this window's changes by comparing settings with synced: x
  // going from 100 to 140 is sent, an untouched field is not.
  settings.window = geometry;
  push_settings();
  core.settings_dirty = true;
  core.settings_changed_at = now;
}

void KorvoView::on_quit() {
  // Both fields must be set before save_settings, or the file keeps the earlier session and
  // endpoint.
  settings.last_session = session_name;
  settings.last_endpoint = endpoint.value_or(kLocalEndpoint);
  save_settings();
  ctl_tunnel::stop_all();
}

void set_connector(const SharedSettings& shared, const std::filesystem::path& config_dir,
                   bool value) {
  // The borrow lasts through the save, so the file gets the shared copy with the new value in it.
  auto settings = shared.borrow_mut();
  settings->connector = value;
  settings::Settings::save(*settings, config_dir);
}

}  // namespace korvo::gui
