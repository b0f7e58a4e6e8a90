/*
 * Runs straight down once, working from one copy of the settings taken at the top, so a settings
 * write made during launch does not reach the later steps. Everything before the `menubar_only`
 * return happens in both kinds of process, apart from serving the control socket; what follows it
 * builds the first window.
 */
#include "korvo/gui/window/shell/app_launch.h"

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/keys/keymap.h"
#include "korvo/gui/notices/notification_response.h"
#include "korvo/gui/perf.h"
#include "korvo/gui/process_start.h"
#include "korvo/gui/window/shell/app_actions.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/arrival_watch.h"
#include "korvo/gui/window/shell/startup_tasks.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_ui/window.h"

namespace korvo::gui {

void on_app_launched(AppShell& shell, const LaunchContext& launch) {
  const settings::Settings settings = shell.start().settings.get();
  shell.ports().remote_access->start_poll(settings.connector);
  // A menu-bar-only process must not take the socket from a window process.
  if (!shell.start().menubar_only) shell.serve_control_socket();
  watch_arrivals(shell);
  if (perf::enabled()) perf::start_reporter();
  (void)process_start();
  shell.ports().chat->start_worker(settings);
  start_first_run_task(shell, launch.api_socket);
  register_app_actions(shell, launch);
  notices::register_notification_response_handler(shell);
  start_periodic_task(shell);
  keys::register_actions();
  for (auto& binding : keys::bind_keys()) shell.ui().keymap().add(std::move(binding));
  shell.refresh_every_window();
  shell.install_menus(settings.energy_mode);
  if (shell.start().menubar_only) return;

  const WindowBounds bounds = main_window_bounds(settings.window, korvo_ui::App::screens());
  auto view = shell.open_main_window(bounds, launch.target);
  // The last endpoint is not an argument of the open call: it is left in the new view as a pending
  // handover, before the window is activated.
  view.update([&](KorvoView& v, korvo_ui::Context&) { v.core.pending_handover = launch.last_endpoint; });
  view->window.activate();
}

}  // namespace korvo::gui
