/*
 * Gives the shell's UI loop a one-shot background request, whose answer ends up in the settings,
 * and a poll pass that schedules its own successor. The poll's pending task and pass function live
 * in one AppPollState kept by the shell, so the callbacks reach it by plain pointer.
 */
#include "korvo/gui/window/shell/startup_tasks.h"

#include <functional>
#include <memory>

#include "korvo/gui/daemon_setup/first_run_defaults.h"
#include "korvo/gui/window/shell/app_poll.h"
#include "korvo/gui/window/shell/app_shell.h"

namespace korvo::gui {

void start_first_run_task(AppShell& shell, const std::filesystem::path& api_socket) {
  if (shell.start().settings.get().init == true) return;
  shell.ui().spawn([api_socket] { return daemon_setup::apply_first_run_defaults(api_socket); },
                   [&shell](bool accepted) {
                     // A refusal leaves `init` as it was, so the next launch asks again.
                     if (!accepted) return;
                     auto shared = shell.start().settings.borrow_mut();
                     shared->init = true;
                     // Saved while the write guard is held, so the cell's write hook runs after
                     // the save.
                     settings::Settings::save(*shared, shell.start().config_dir);
                   });
}

std::shared_ptr<const AppPollState> start_periodic_task(AppShell& shell) {
  // The shell owns the state; the pass re-arms itself through a weak handle to itself.
  auto state = std::make_shared<AppPollState>();
  AppPollState* raw = state.get();
  // The closure gets only a weak handle to this function; a shared one would make it own itself
  // and never be freed.
  raw->pass = std::make_shared<std::function<void()>>();
  *raw->pass = [&shell, raw, weak = std::weak_ptr(raw->pass)] {
    poll_app(shell, *raw);
    if (!shell.main_views().empty()) return;
    if (auto again = weak.lock()) raw->task = shell.ui().run_after(kAppPollInterval, *again);
  };
  shell.on_last_main_window_closed([&shell, raw, weak = std::weak_ptr(raw->pass)] {
    // A pass is already due and will re-arm itself, so none is added.
    if (raw->task.pending()) return;
    if (auto pass = weak.lock()) raw->task = shell.ui().run_after(korvo_ui::Duration::zero(), *pass);
  });
  raw->task = shell.ui().run_after(korvo_ui::Duration::zero(), *raw->pass);
  shell.keep(state);
  return state;
}

}  // namespace korvo::gui
