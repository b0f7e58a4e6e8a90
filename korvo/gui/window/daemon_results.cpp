/*
 * Drains the queue of daemon results into the view. An install outcome moves the restart state
 * and, if the set-up page was waiting for it, that page's state; a version snapshot is set against
 * the pinned release. The returned flag tells the caller whether any message was taken.
 */
#include "korvo/gui/window/daemon_results.h"

#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/updater/dasko_pin.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/reconnect.h"
#include "korvo_client/json.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui {
namespace {

// The worker reads only the installed version; no release check runs beside it.
VersionCheck version_check_of(const jobs::Snapshot& snapshot) {
  if (!snapshot.value)
    return Checked{std::nullopt, std::nullopt, CheckFailed{snapshot.value.error()}};
  std::optional<updater::Version> installed;
  // A value that is not a string leaves `installed` empty, and the result is still Checked with
  // NothingNewer, not a failure.
  if (snapshot.value->is_string()) {
    installed = updater::parse_version(snapshot.value->get<std::string>());
  }
  return Checked{std::move(installed), std::nullopt, NothingNewer{}};
}

std::optional<updater::Version> pinned_version() {
  auto pin = updater::pinned_daemon_version();
  // The pin's error text is dropped here; the comparison simply gets no pinned version.
  if (!pin) return std::nullopt;
  return pin->version;
}

// The install or update ended: the restart it stands for ends too, the set-up page leaves
// "Installing Dasko…", and the daemon is asked for at once.
void install_ended(KorvoView& v, korvo_ui::Context& cx, const jobs::ActionOutcome& outcome) {
  using Setup = DaemonSetup::State;
  // Read before daemon_setup is overwritten. An update begun outside the set-up page must leave
  // that page's state as it is.
  const bool from_setup = v.daemon_setup.state == Setup::Installing;
  if (outcome.error) {
    v.daemon_status.restart = DaemonRestart{DaemonRestart::State::Failed, outcome.text};
    if (from_setup) v.daemon_setup = DaemonSetup{Setup::Failed, outcome.text};
    return;
  }
  v.daemon_status.restart = DaemonRestart{DaemonRestart::State::Waiting, {}};
  if (from_setup) v.daemon_setup = DaemonSetup{Setup::Starting, {}};
  // The attempt below starts now, so a retry time left from earlier no longer applies.
  v.local_retry_at.reset();
  spawn_connect_attempt(v, cx, kLocalEndpoint);
}

}  // namespace

bool apply_daemon_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  while (auto message = v.results->daemon.rx.try_recv()) {
    changed = true;
    std::visit(korvo_client::Overloaded{
                   [&](const jobs::ActionOutcome& outcome) { install_ended(v, cx, outcome); },
                   [&](const jobs::Snapshot& snapshot) {
                     apply_version_check(v.daemon_status, version_check_of(snapshot),
                                         pinned_version());
                   },
               },
               *message);
  }
  return changed;
}

}  // namespace korvo::gui
