/*
 * Starts daemon and session jobs and sends their answers through the view's result topics. Each
 * starter copies what its job needs into a closure, hands it to start_job with the topic's sender,
 * and notifies the context. The three daemon starters change the status only when started_or_toast
 * returns true, so a job that did not start leaves no busy state behind.
 */
#include "korvo/gui/window/session/daemon_workers.h"

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/daemon_jobs.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/session_command_job.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/dasko_command.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

jobs::DaemonMessage daemon_command_done(DaskoCommandResult result) {
  // The command's failed flag becomes the outcome's error flag; the text is moved, not rebuilt.
  return jobs::DaemonCommandDone{jobs::ActionOutcome{result.failed, std::move(result.text)}};
}

void spawn_daemon_release_check(KorvoView& v, korvo_ui::Context& cx) {
  // The closure holds the installer, not the view, because it runs on a worker while the view
  // belongs to the UI.
  auto job = [installer = v.shell.ports().daemon_installer] {
    return jobs::check_daemon_release_job(*installer);
  };
  if (started_or_toast(v, cx, jobs::start_job(v.results->daemon.tx, std::move(job)))) {
    v.daemon_status.checking_installed = true;
    v.daemon_status.checking_latest = true;
    v.daemon_status.line = "Checking Dasko releases…";
  }
  cx.notify();
}

void spawn_daemon_update_now(KorvoView& v, korvo_ui::Context& cx) {
  auto job = [installer = v.shell.ports().daemon_installer] {
    return jobs::update_daemon_now_job(*installer);
  };
  if (started_or_toast(v, cx, jobs::start_job(v.results->daemon.tx, std::move(job)))) {
    // Only this flag is raised; checking_installed stays as it was.
    v.daemon_status.checking_latest = true;
    v.daemon_status.line = "Updating Dasko…";
  }
  cx.notify();
}

void spawn_daemon_restart(KorvoView& v, korvo_ui::Context& cx) {
  // Home and session are copied now, so a later change in the view does not redirect a restart
  // already under way.
  auto job = [home = v.daemon_home, session = v.session_name] {
    return daemon_command_done(run_dasko_command(home, session, {"server", "restart"}));
  };
  if (started_or_toast(v, cx, jobs::start_job(v.results->daemon.tx, std::move(job)))) {
    v.daemon_status.restart = DaemonRestart{DaemonRestart::State::Restarting, {}};
  }
  cx.notify();
}

void spawn_session_command(KorvoView& v, korvo_ui::Context& cx, const std::string& name,
                           bool deleted) {
  auto job = [home = v.daemon_home, name, deleted] {
    return jobs::session_command_job(home, name, deleted);
  };
  // The result is ignored because there is no status to mark as busy; the answer arrives on the
  // session-commands topic, not the daemon one.
  started_or_toast(v, cx, jobs::start_job(v.results->session_commands.tx, std::move(job)));
  cx.notify();
}

}  // namespace korvo::gui
