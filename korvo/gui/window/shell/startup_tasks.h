// korvo/gui/window/shell/startup_tasks.h — the two tasks the launch leaves running: the daemon's
// first-run configuration (gap-less panes without titles, the "noir" theme), sent once per
// installation until the daemon accepts it, and the application poll, four times a second while
// no main window is open.
//   start_first_run_task(shell, launch.api_socket);
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

namespace korvo::gui {

class AppShell;
struct AppPollState;

inline constexpr std::chrono::milliseconds kAppPollInterval{250};

// While the shared settings' `init` is not true: runs the first-run defaults' request
// (korvo/gui/daemon_setup/first_run_defaults.h) in the background
// and, when the daemon accepted, sets `init` in the shared copy and saves it.
void start_first_run_task(AppShell& shell, const std::filesystem::path& api_socket);

// Runs poll_app at once and then every 250 ms while no main window is open. A pass does nothing
// while one is, so the poll rests then and the close of the last main window starts it again.
// The shell keeps the poll's state; the handle is for looking at it.
std::shared_ptr<const AppPollState> start_periodic_task(AppShell& shell);

}  // namespace korvo::gui
