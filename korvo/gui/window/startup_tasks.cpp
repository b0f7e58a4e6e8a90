/*
 * Sends a configuration patch over the control socket on a first run, and polls the app while no
 * main window is open. The first job goes through the shell's spawn and saves init only once the
 * patch was accepted, so a refused request leaves the settings as they were for the next call. The
 * second job keeps its timer and its callback together in one shared state that the shell holds.
 */
#include "korvo/gui/window/startup_tasks.h"

#include <functional>
#include <memory>

#include "korvo/gui/window/app_poll.h"
#include "korvo/gui/window/app_shell.h"
#include "korvo_client/json.h"
#include "korvo_client/control.h"

namespace korvo::gui {

korvo_client::Json first_run_patch() {
  korvo_client::Json layout = korvo_client::Json::object();
  layout["col_gap"] = 0;
  layout["row_gap"] = 0;
  layout["show_titles"] = false;
  korvo_client::Json patch = korvo_client::Json::object();
  patch["layout"] = std::move(layout);
  patch["theme"] = "noir";
  korvo_client::Json params = korvo_client::Json::object();
  params["patch"] = std::move(patch);
  return params;
}

bool apply_first_run_defaults(const std::filesystem::path& api_socket) {
  auto client = korvo_client::ControlClient::connect(api_socket);
  return client.request("config.patch", first_run_patch()).has_value();
}

void start_first_run_task(AppShell& shell, const std::filesystem::path& api_socket) {
  if (shell.start().settings.get().init == true) return;
  // The request gets its own copy of the socket path, because it can run after the caller's
  // argument is gone. Only the second function touches the shell.
  shell.ui().spawn([api_socket] { return apply_first_run_defaults(api_socket); },
                   [&shell](bool accepted) {
                     if (!accepted) return;
                     auto shared = shell.start().settings.borrow_mut();
                     shared->init = true;
                     settings::Settings::save(*shared, shell.start().config_dir);
                   });
}

std::shared_ptr<const AppPollState> start_periodic_task(AppShell& shell) {
  // The shell owns the state; the pass re-arms itself through a weak handle to itself.
  auto state = std::make_shared<AppPollState>();
  AppPollState* raw = state.get();
  raw->pass = std::make_shared<std::function<void()>>();
  *raw->pass = [&shell, raw, weak = std::weak_ptr(raw->pass)] {
    poll_app(shell, *raw);
    // With a main window open the pass ends here without a new timer. Closing the last one starts
    // it again.
    if (!shell.main_views().empty()) return;
    if (auto again = weak.lock()) raw->task = shell.ui().run_after(kAppPollInterval, *again);
  };
  shell.on_last_main_window_closed([&shell, raw, weak = std::weak_ptr(raw->pass)] {
    // A pass that is already due will do the poll, so no second one is started.
    if (raw->task.pending()) return;
    if (auto pass = weak.lock()) raw->task = shell.ui().run_after(korvo_ui::Duration::zero(), *pass);
  });
  raw->task = shell.ui().run_after(korvo_ui::Duration::zero(), *raw->pass);
  shell.keep(state);
  return state;
}

}  // namespace korvo::gui
