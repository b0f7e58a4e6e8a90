#include "korvo/gui/daemon_setup/daemon_results.h"

#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/updater/dasko_pin.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::daemon_setup {
namespace {

VersionCheck version_check_of(const jobs::ReleaseCheck& check) {
  std::optional<std::string> latest;
  if (check.latest) latest = check.latest->to_string();
  if (!check.newer)
    return Checked{check.installed, std::move(latest), CheckFailed{check.newer.error()}};
  if (!*check.newer) return Checked{check.installed, std::move(latest), NothingNewer{}};
  return Checked{check.installed, std::move(latest), Available{(*check.newer)->version}};
}

std::optional<updater::Version> pinned_version() {
  auto pin = updater::pinned_daemon_version();
  if (!pin) return std::nullopt;
  return pin->version;
}

// The automatic update or a daemon command ended: the restart it stands for ends too, the set-up
// page leaves "Installing Dasko…", and the daemon is asked for at once.
void daemon_changed(KorvoView& v, korvo_ui::Context& cx, const jobs::ActionOutcome& outcome) {
  using Setup = DaemonSetup::State;
  const bool from_setup = v.daemon_setup.state == Setup::Installing;
  if (outcome.error) {
    v.daemon_status.restart = DaemonRestart{DaemonRestart::State::Failed, outcome.text};
    if (from_setup) v.daemon_setup = DaemonSetup{Setup::Failed, outcome.text};
    return;
  }
  v.daemon_status.restart = DaemonRestart{DaemonRestart::State::Waiting, {}};
  if (from_setup) v.daemon_setup = DaemonSetup{Setup::Starting, {}};
  v.local_retry_at.reset();
  spawn_connect_attempt(v, cx, kLocalEndpoint);
}

}  // namespace

bool apply_daemon_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  DaemonStatus& status = v.daemon_status;
  while (auto message = v.results->daemon.rx.try_recv()) {
    changed = true;
    std::visit(
        korvo_client::Overloaded{
            [&](const jobs::DaemonUpdated& done) { daemon_changed(v, cx, done.outcome); },
            // The restart's own text stays once the daemon is back.
            [&](const jobs::DaemonCommandDone& done) {
              status.restart_confirm = false;
              status.line = done.outcome.text;
              daemon_changed(v, cx, done.outcome);
            },
            // The read the page asks for when it opens may land while a check or an update runs:
            // it records the version and leaves their flags, line and release alone.
            [&](const jobs::DaemonVersion& read) {
              if (read.installed) status.installed = read.installed;
            },
            [&](const jobs::ReleaseCheck& check) {
              status.restart_confirm = false;
              apply_version_check(status, version_check_of(check), pinned_version());
            },
            [&](const jobs::DaemonInstalled& installed) {
              status.restart_confirm = false;
              apply_version_check(status,
                                  JustInstalled{installed.release.version, installed.path.string()},
                                  pinned_version());
            },
            // Update now's notice or error.
            [&](const jobs::ActionOutcome& outcome) {
              status.restart_confirm = false;
              apply_version_check(status, StatusText{outcome.text}, pinned_version());
            },
        },
        *message);
  }
  return changed;
}

}  // namespace korvo::gui::daemon_setup
