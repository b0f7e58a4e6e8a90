// korvo/gui/daemon_setup/daemon_installer.h — the DaemonInstaller port on the update engine: the
// pinned daemon release, downloaded, verified against the pin's SHA-256 and installed where the
// daemon belongs (korvo/gui/updater/dasko_install.h). The application puts it in place of the inert
// one.
//   ports.daemon_installer = updater_daemon_installer();
#pragma once

#include <memory>

#include "korvo/gui/jobs/daemon_installer_port.h"

namespace korvo::gui::daemon_setup {

// Every call blocks (the daemon binary, downloads): worker threads only.
std::shared_ptr<DaemonInstaller> updater_daemon_installer();

}  // namespace korvo::gui::daemon_setup
