// korvo/gui/machines/local_daemon.cpp — this computer's daemon through the update engine.
#include "korvo/gui/machines/local_daemon.h"

#include "korvo/gui/updater/dasko_install.h"
#include "korvo/gui/updater/dasko_release.h"
#include "korvo/gui/updater/engine.h"

namespace korvo::gui::machines {

LocalDaemon LocalDaemon::engine() {
  return LocalDaemon{
      .version = [] { return updater::daemon_version(); },
      .check = [](const EngineConfig& config) { return updater::is_newer(config); },
      .install = [](const EngineConfig& config,
                    const Release& release) { return updater::install_daemon(config, release); },
  };
}

}  // namespace korvo::gui::machines
