/*
 * Starts the window's background jobs and keeps the window usable while they run. The starters
 * take the view on the calling thread and copy the values a job needs out of it, so a job never
 * touches the view itself. The machine list and the daemon update send their outcome through a
 * channel in `results`, while the session list comes back through a callback that finds the view
 * through a weak handle. Counters and states that mark a running job are set before it starts.
 */
#include "korvo/gui/window/session/window_workers.h"

#include "korvo/gui/jobs/daemon_jobs.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/machine_jobs.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {

void start_first_workers(KorvoView& v, korvo_ui::Context& cx) {
  spawn_connect_worker(v, cx);
  spawn_machine_list_worker(v, cx);
  spawn_session_list_worker(v, cx);
}

void spawn_session_list_worker(KorvoView& v, korvo_ui::Context& cx) {
  // Numbers this scan. If scan 1 is still running when scan 2 starts, the counter stands at 2, so
  // scan 1's late answer fails the comparison below and cannot overwrite the newer list.
  const std::uint64_t generation = ++v.core.session_list_generation;
  ++v.core.session_lists_running;
  cx.app().spawn(
      [home = v.daemon_home] { return korvo_client::discovery::list_session_infos(home); },
      [weak = v.self, generation](std::vector<korvo_client::discovery::SessionInfo> sessions) {
        // The window may have closed during the scan; the list then has nowhere to go and is
        // dropped.
        auto view = weak.upgrade();
        if (!view) return;
        view->update([&](KorvoView& v, korvo_ui::Context& ucx) {
          // Counted down before the generation check, because an outdated scan has finished too
          // and would otherwise count as running for good.
          --v.core.session_lists_running;
          // An unchanged list is dropped as well, which spares a redraw.
          if (generation != v.core.session_list_generation || sessions == v.core.session_infos) return;
          v.core.session_infos = std::move(sessions);
          ucx.notify();
        });
      });
}

void spawn_connect_worker(KorvoView& v, korvo_ui::Context& cx) {
  spawn_connect_attempt(v, cx, kLocalEndpoint);
}

void spawn_machine_list_worker(KorvoView& v, korvo_ui::Context& cx) {
  // The endpoint's key is taken now, so the list is labelled with the endpoint the window had at
  // the start even if it has switched by the time the list arrives.
  auto job = [home = v.daemon_home, session = v.session_name, endpoint = endpoint_key(v.endpoint)] {
    auto message = jobs::machine_list(home, session);
    // The message is a variant; other alternatives pass through without the label.
    if (auto* list = std::get_if<jobs::MachineList>(&message)) list->endpoint = endpoint;
    return message;
  };
  started_or_toast(v, cx, jobs::start_job(v.results->machines.tx, std::move(job)));
}

void spawn_daemon_update(KorvoView& v, korvo_ui::Context& cx) {
  using State = DaemonSetup::State;
  if (v.daemon_setup.state == State::Installing || v.daemon_setup.state == State::Starting) return;
  // Set before the thread starts, so that a second call returns at the check above. Replacing the
  // whole struct also clears the old failure text.
  v.daemon_setup = DaemonSetup{State::Installing, {}};
  auto job = [installer = v.shell.ports().daemon_installer] {
    return jobs::auto_update_daemon_job(*installer);
  };
  // With no thread, no result will ever move the state on from Installing, so the default state is
  // put back and a later call can try again.
  if (!started_or_toast(v, cx, jobs::start_job(v.results->daemon.tx, std::move(job)))) {
    v.daemon_setup = DaemonSetup{};
  }
  cx.notify();
}

}  // namespace korvo::gui
