// korvo/gui/jobs/daemon_jobs.h — the daemon's version and release jobs on the installer port:
// the installed version, a release check, update now, and the automatic update at start. They
// block (the daemon binary, downloads): worker threads only.
//   start_job(topics.daemon.tx, [installer = ports.daemon_installer] {
//     return update_daemon_now_job(*installer); });
#pragma once

#include "korvo/gui/jobs/daemon_installer_port.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// The installed version, or none.
DaemonMessage daemon_version_job(DaemonInstaller& installer);

// The installed version, the engine's check of it, and the project's latest release.
DaemonMessage check_daemon_release_job(DaemonInstaller& installer);

// Exactly one of: the installed release; "Dasko is already up to date."; or, as errors, "update
// failed: {}" with the check's error or "install failed: {}" with the install's. Installs only
// after a check that found a newer release.
DaemonMessage update_daemon_now_job(DaemonInstaller& installer);

// Installs a newer release when the check finds one ("Installed Dasko {} at {}. Restart the
// daemon to load it."); otherwise only reads the pin ("Dasko is already up to date."). Every
// error is also logged at warning level as "installing Dasko failed" with the error.
DaemonMessage auto_update_daemon_job(DaemonInstaller& installer);

}  // namespace korvo::gui::jobs
