// korvo/gui/window/daemon_installer.h — the DaemonInstaller port on the update engine: the pinned
// daemon release, downloaded, verified against the pin's SHA-256 and installed where the daemon
// belongs (korvo/gui/updater/dasko_install.h). The application puts it in place of the inert one.
//   ports.daemon_installer = updater_daemon_installer();
#pragma once

#include <memory>

#include "korvo/gui/window/ports.h"

namespace korvo::gui {

// install_or_update: "Dasko is already up to date.", "Installed Dasko {} at {}. Restart the
// daemon to load it.", or the engine's error text. version: the installed daemon's version, or
// "the installed Dasko version could not be read". Both block: worker threads only.
std::shared_ptr<DaemonInstaller> updater_daemon_installer();

}  // namespace korvo::gui
