/*
 * Registers the handlers for application-wide actions on the UI application. Handlers that may
 * close or change windows mostly put their work off with `defer`, so the dispatch that called them
 * finishes first. Because a window can disappear in between, a deferred window operation compares
 * its pointer with the list of open windows before using it. The handlers keep a reference to the
 * shell, which must therefore outlive them.
 */
#include "korvo/gui/window/shell/app_actions.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/window/menus/app_menus.h"
#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/pump/energy_mode.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/shell/app_poll.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/launch_target.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

namespace k = keys;
using korvo_ui::Window;

// Compares addresses without reading through `window`, so it may be called with a pointer to a
// window that is already gone.
bool still_open(korvo_ui::App& ui, const Window* window) {
  const auto& open = ui.windows();
  return std::find(open.begin(), open.end(), window) != open.end();
}

// Runs `op` on the active window once the dispatch is over, if that window is still open.
template <class Op>
void on_active_window(AppShell& shell, Op op) {
  // The window is chosen now, at the time of the action, not when the deferred part runs; a change
  // of focus in between does not redirect a close to another window.
  Window* window = shell.with_window();
  if (window == nullptr) return;
  shell.ui().defer([&ui = shell.ui(), window, op] {
    if (still_open(ui, window)) op(*window);
  });
}

// The state in which a window shows only the daemon's install page: font sizes and appearances
// have nothing to act on there.
bool active_window_is_reduced(AppShell& shell) {
  Window* window = shell.with_window();
  // No active window counts as not reduced, so font sizes and appearances still work with no
  // window open.
  if (window == nullptr) return false;
  auto view = shell.view_of(*window);
  return view && (*view)->reduced();
}

template <class A, class F>
void on(AppShell& shell, F f) {
  // The action's value and the window it came through are dropped; a handler that needs a window
  // asks the shell for it.
  shell.ui().on_action<A>([f = std::move(f)](const A&, Window&) { f(); });
}

}  // namespace

void register_app_actions(AppShell& shell, const LaunchContext& launch) {
  on<k::QuitApp>(shell, [] { QCoreApplication::quit(); });
  // Linux has no application to hide: every window is minimised instead.
  on<k::HideApp>(shell, [&shell] {
    for (Window* window : shell.ui().windows()) window->minimize();
  });
  on<k::MinimizeWindow>(shell, [&shell] { on_active_window(shell, [](Window& w) { w.minimize(); }); });
  on<k::ZoomWindow>(shell, [&shell] { on_active_window(shell, [](Window& w) { w.toggle_zoom(); }); });
  on<k::CloseWindow>(shell, [&shell] { on_active_window(shell, [](Window& w) { w.close(); }); });
  on<k::CloseAllWindows>(shell, [&shell] {
    shell.ui().defer([&ui = shell.ui()] {
      // A copy, because closing a window can change the application's own list during the loop.
      // Closing one may also take others with it, hence the check before each close.
      const std::vector<Window*> listed = ui.windows();
      for (Window* window : listed) {
        if (still_open(ui, window)) window->close();
      }
    });
  });
  on<k::NewWindow>(shell, [&shell] { shell.open_another_window(std::nullopt); });
  on<k::OpenAbout>(shell, [&shell] { shell.ports().aux_windows->open_about(); });
  on<k::CheckForUpdates>(shell, [&shell] { start_updater(shell); });
  // The socket path is copied into the handler, since `launch` is a reference that need not live
  // as long as the registration.
  on<k::OpenAppearances>(shell, [&shell, api_socket = launch.api_socket] {
    shell.ui().defer([&shell, api_socket] {
      // Checked inside the deferred part, so it reflects the state at the moment the page would
      // open.
      if (active_window_is_reduced(shell)) return;
      // The active main window's endpoint (a machine's SSH target), else this computer's daemon.
      korvo_client::control::Endpoint target{korvo_client::control::UnixEndpoint{api_socket}};
      // The local daemon's socket set above remains the target when there is no active window or
      // the shell has no view for it.
      if (Window* window = shell.with_window()) {
        if (auto view = shell.view_of(*window)) target = dasko_socket_for_endpoint(**view);
      }
      shell.ports().aux_windows->open_appearances(target, shell.start().config_dir,
                                                  system_is_dark(shell));
    });
  });
  // Builds a handler for one step: 1 enlarges, -1 shrinks and 0 goes back to the default size. The
  // step is captured by value because the handler runs long after this call has returned.
  auto font_step = [&shell](float step) {
    return [&shell, step] {
      shell.ui().defer([&shell, step] {
        if (!active_window_is_reduced(shell)) adjust_font_sizes(shell, step);
      });
    };
  };
  on<k::IncreaseFontSize>(shell, font_step(1));
  on<k::DecreaseFontSize>(shell, font_step(-1));
  on<k::ResetFontSize>(shell, font_step(0));
  on<k::ToggleEnergyMode>(shell, [&shell] {
    shell.ui().defer([&shell] { toggle_energy_mode_shared(shell); });
  });
}

}  // namespace korvo::gui
