// korvo/gui/window/shell/app_shell.h — the application beside its windows: the start context, the
// ports to later subsystems, the window's parts, the open main windows in window order, the menus
// every window shows, the control socket's hand-off to the windows and the quit. One per process,
// on the UI thread; handlers and windows keep a reference, since it outlives them all.
//   AppShell shell(ui_app, start, AppPorts::inert(), window_parts());
//   shell.open_another_window(std::nullopt);
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo/gui/window/shell/window_bounds.h"
#include "korvo_ui/app.h"
#include "korvo_ui/entity.h"

namespace korvo::ctl {
class Requests;
class WindowHost;
}  // namespace korvo::ctl

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::platform {
class ColorSchemePortal;
}  // namespace korvo::platform

namespace korvo::gui {

class KorvoView;
struct EndpointPick;
struct WindowParts;

// The launch routine's arguments beside the start context: the resolved target, the request
// socket of its daemon and the endpoint the first window hands over to.
struct LaunchContext {
  LaunchTarget target;
  std::filesystem::path api_socket;
  std::optional<std::string> last_endpoint;
};

class AppShell final {
 public:
  // `parts` outlives the shell (the assembly keeps one for the process).
  AppShell(korvo_ui::App& ui, StartContext start, AppPorts ports, const WindowParts& parts);
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  korvo_ui::App& ui() { return ui_; }
  const StartContext& start() const { return start_; }
  const AppPorts& ports() const { return ports_; }
  const WindowParts& parts() const { return parts_; }

  // A main window at `bounds` attached to `target`, shown and drawn once.
  korvo_ui::Entity<KorvoView> open_main_window(const WindowBounds& bounds,
                                               const LaunchTarget& target);
  // One more main window, centred, for the resolved launch target; its pending pick becomes
  // `request`, stamped when the window opens. Resolving the target lists the daemon's sessions,
  // which reads its home folder: that runs on a worker, and the window opens when it answers.
  void open_another_window(std::optional<EndpointPick> request);
  // The open windows whose root is a main window view, in the order they opened.
  std::vector<korvo_ui::Entity<KorvoView>> main_views() const;
  // The main window view of `window`, if it has one.
  std::optional<korvo_ui::Entity<KorvoView>> view_of(const korvo_ui::Window& window) const;
  // Runs every main window's next tick pass at once (wake_tick).
  void wake_main_windows() const;
  // The window an application-level action acts on: the active window, or none.
  korvo_ui::Window* with_window() const;

  // Installs the application menus for the energy state (every window's menu bar).
  void install_menus(bool energy_mode);
  void refresh_every_window() { ui_.refresh_windows(); }

  // Whether the application is active: 1 yes, 0 no, 2 when the platform cannot tell. Tests put
  // their own answer in.
  int app_is_active() const { return app_activity_(); }
  // The same as a yes or no: where the platform cannot tell, whether `window_active` (the asking
  // window's own focus).
  bool application_active(bool window_active) const {
    const int activity = app_is_active();
    return activity == 2 ? window_active : activity == 1;
  }
  void set_app_activity(std::function<int()> activity) { app_activity_ = std::move(activity); }
  // The desktop's colour-scheme preference (true: dark), none where the desktop states none;
  // every main window wakes when it changes.
  std::optional<bool> desktop_prefers_dark() const;

  // Serves `korvo.sock` in the configuration directory, handing requests to the main windows
  // from the UI thread. A socket that cannot be served is logged; the application goes on.
  void serve_control_socket();
  // The application's quit: every main window records its session and saves, then a menu-bar
  // helper is left behind when the `menu_bar` setting asks for one and nothing forbade it.
  void on_quit();

  // Deletes every main window now. The views use this shell and its app, so the windows must go
  // before either does (at the end of the run, and in tests).
  void destroy_main_windows();

  // Runs `hook` on the UI thread after a main window closes and leaves none open.
  void on_last_main_window_closed(std::function<void()> hook) {
    last_window_closed_ = std::move(hook);
  }

  // Keeps `owned` (an application task's state) until the shell goes.
  void keep(std::shared_ptr<void> owned) { owned_.push_back(std::move(owned)); }

 private:
  // The control socket's view of the windows, kept out of this header. Held by its base: the
  // shell's own file destroys it without the class, whose code is in the control socket's file.
  class CtlHost;
  struct MainEntry;
  void forget_closed();
  const MainEntry* entry_of(std::uint64_t id) const;

  korvo_ui::App& ui_;
  StartContext start_;
  AppPorts ports_;
  const WindowParts& parts_;
  std::vector<MainEntry> main_windows_;
  std::uint64_t next_window_id_ = 1;
  std::unique_ptr<ctl::WindowHost> ctl_host_;
  std::unique_ptr<ctl::Requests> requests_;
  std::shared_ptr<std::function<void()>> ctl_drain_;  // the hand-off pass a request wakes
  std::function<int()> app_activity_;
  std::unique_ptr<platform::ColorSchemePortal> color_scheme_;
  std::function<void()> last_window_closed_;
  std::vector<std::shared_ptr<void>> owned_;
  // Workers' answers that arrive after the shell is gone find this expired.
  std::shared_ptr<AppShell*> self_ = std::make_shared<AppShell*>(this);
};

}  // namespace korvo::gui
