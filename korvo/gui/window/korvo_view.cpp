#include "korvo/gui/window/korvo_view.h"

#include <atomic>

#include "korvo/gui/ctl_tunnel.h"
#include "korvo_client/agent_feed.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/app_shell.h"
#include "korvo/gui/window/daemon_theme.h"
#include "korvo/gui/window/endpoints.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/launch_target.h"
#include "korvo/gui/window/right_sidebar_nav.h"
#include "korvo/gui/window/settings_sync.h"
#include "korvo/gui/window/task_compose_view.h"
#include "korvo/gui/window/view_records.h"
#include "korvo/gui/window/window_tick.h"
#include "korvo/gui/window/window_workers.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

menubar::WindowKey next_window_key() {
  static std::atomic<menubar::WindowKey> last{0};
  return ++last;
}

settings::WindowGeometry geometry_of(const korvo_ui::Placement& p) {
  return settings::WindowGeometry{static_cast<float>(p.bounds.x()),
                        static_cast<float>(p.bounds.y()),
                        static_cast<float>(p.bounds.width()),
                        static_cast<float>(p.bounds.height()),
                        p.state != korvo_ui::WindowState::Windowed,
                        p.display};
}

}  // namespace

KorvoView::KorvoView(AppShell& shell_in, korvo_ui::Window& window_in, const LaunchTarget& target,
                     korvo_ui::App& app)
    : records_(std::make_unique<ViewRecords>()),
      shell(shell_in),
      window(window_in),
      window_key(next_window_key()),
      shared_settings(shell_in.start().settings),
      shared_theme(shell_in.start().theme),
      window_slot(shell_in.start().window_slot),
      config_dir(shell_in.start().config_dir),
      settings_changed_at(app.now()),
      daemon_theme(records_->daemon_theme),
      updater(records_->updater),
      desktop(records_->desktop),
      connection(records_->connection),
      agent_feed(records_->agent_feed),
      session_infos(records_->session_infos),
      daemon_setup(records_->daemon_setup),
      daemon_status(records_->daemon_status),
      reconnects(records_->reconnects),
      results(records_->results),
      attaches(records_->attaches),
      current_machine(records_->current_machine),
      machines(records_->machines),
      links(records_->links),
      pending_connect(records_->pending_connect),
      pending_focus(records_->pending_focus),
      focus_request(records_->focus_request),
      optimistic_workspace(records_->optimistic_workspace),
      session_rows(records_->session_rows),
      sidebar_layout(records_->sidebar_layout),
      lists(records_->lists),
      tab_strip(records_->tab_strip),
      screen(records_->screen),
      last_shell_layout(records_->last_shell_layout),
      sidebar(records_->sidebar),
      splitters(records_->splitters),
      predictor(records_->predictor),
      echo_frame(records_->echo_frame),
      window_size(records_->window_size),
      resize_batch(records_->resize_batch),
      pane_frames(records_->pane_frames),
      pane_frames_inputs(records_->pane_frames_inputs),
      pointer(records_->pointer),
      overlays(records_->overlays),
      pane_surface(records_->pane_surface),
      github(records_->github),
      database(records_->database),
      fields([&] {
        // The fields read the settings before the members below are filled.
        return TextFields::create(app, shell_in.start().settings.get(), style::default_theme());
      }()),
      editing(records_->editing),
      toasts(app.now()),
      menu_prompt(records_->menu_prompt),
      open_menu(records_->open_menu),
      folder_picker(records_->folder_picker),
      agent_notices(records_->agent_notices),
      agent_events(records_->agent_events),
      layout_motion(records_->layout_motion),
      right_sidebar(records_->right_sidebar),
      frozen_screen(records_->frozen_screen),
      caret_blink(records_->caret_blink),
      motion_fade(records_->motion_fade),
      updater_state(records_->updater_state),
      remote_access(records_->remote_access),
      chat_social(records_->chat_social) {
  daemon_theme = std::make_unique<DaemonTheme>();
  daemon_theme->system_dark = system_is_dark(shell);
  const TargetHome home = target_home(target, shell.start().daemon_home);
  daemon_home = home.home;
  session_name = home.session;
  connect_target.session = target.session;
  if (target.socket) connect_target.socket = std::filesystem::path(*target.socket);

  namespace control = korvo_client::control;
  agent_feed = std::make_unique<control::AgentFeed>(control::AgentFeed::start(
      control::Endpoint(control::UnixEndpoint{home.api_socket()}), false, false));

  settings = shared_settings.get();
  synced = settings;
  // The Changes lists start at the sizes the layout kept; a width of 0 was never chosen.
  splitters.diff_list_height = settings.diff_list_height;
  if (settings.diff_list_width > 0) splitters.diff_list_width = settings.diff_list_width;
  pages.files.tab.restore(settings.files_folded);
  pages.task_compose.inputs = make_compose_inputs(app, settings, style::default_theme());
  restore_right_sidebar(*this);

  updater = shell.ports().updaters->make(
      updater::FeedConfig::resolve(settings.update_channel, settings.update_feed_url));

  agent_notices = shell.ports().agent_trackers->make();
  remote_access = shell.ports().remote_access->poll();
  chat_social = shell.ports().chat->snapshot();
}

KorvoView::~KorvoView() { shell.ports().status_item->release_status_owner(window_key); }

korvo_ui::Entity<KorvoView> KorvoView::open(AppShell& shell, korvo_ui::Window& window,
                                            const LaunchTarget& target) {
  auto view = korvo_ui::Entity<KorvoView>::create(shell.ui(), shell, window, target, shell.ui());
  const korvo_ui::WeakEntity<KorvoView> weak = view.downgrade();
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    v.self = weak;
    auto record = [weak] {
      if (auto strong = weak.upgrade()) {
        strong->update([](KorvoView& v, korvo_ui::Context& cx) {
          v.record_window_geometry(v.window, cx.app().now());
        });
      }
    };
    v.observers.push_back(window.observe_placement(record));
    v.observers.push_back(window.observe_activation(record));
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
    auto shared = shared_settings.borrow_mut();
    settings::merge_changed_fields(settings, synced, *shared);
    merged = *shared;
  }
  adopt_settings(*this, std::move(merged));
}

void KorvoView::save_settings() {
  push_settings();
  settings::Settings::save(settings, config_dir);
}

void KorvoView::record_window_geometry(korvo_ui::Window& w, Instant now) {
  const settings::WindowGeometry geometry = geometry_of(w.placement());
  if (settings.window == geometry) return;
  settings.window = geometry;
  push_settings();
  settings_dirty = true;
  settings_changed_at = now;
}

bool KorvoView::reduced() const { return daemon_missing && !session_attached && !connection; }

bool KorvoView::local_connecting() const { return connecting_endpoints.contains(kLocalEndpoint); }

std::filesystem::path KorvoView::api_socket() const {
  return TargetHome{daemon_home, session_name}.api_socket();
}

void KorvoView::on_quit() {
  settings.last_session = session_name;
  settings.last_endpoint = endpoint.value_or(kLocalEndpoint);
  save_settings();
  ctl_tunnel::stop_all();
}

void set_connector(const SharedSettings& shared, const std::filesystem::path& config_dir,
                   bool value) {
  auto settings = shared.borrow_mut();
  settings->connector = value;
  settings::Settings::save(*settings, config_dir);
}

}  // namespace korvo::gui
