// korvo/gui/window/daemon_installer.cpp — the DaemonInstaller port on the update engine: the
// installed version, the engine's check against the pinned release, and the install.
#include "korvo/gui/window/daemon_installer.h"

#include <fmt/format.h>

#include "korvo/gui/updater/dasko_install.h"
#include "korvo/gui/updater/dasko_release.h"
#include "korvo/gui/updater/engine.h"

namespace korvo::gui {
namespace {

// The daemon binary is found by discovery (DASKO_BIN, PATH, ~/.local/bin, ...), not under the
// daemon's home, so neither call reads `daemon_home`.
class EngineDaemonInstaller final : public DaemonInstaller {
 public:
  std::expected<std::string, std::string> install_or_update(const std::filesystem::path&) override {
    const updater::EngineConfig config = updater::daemon_engine_config(updater::daemon_version());
    const auto found = updater::is_newer(config);
    if (!found) return std::unexpected(found.error().message());
    if (!*found) return std::string("Dasko is already up to date.");
    const auto path = updater::install_daemon(config, **found);
    if (!path) return std::unexpected(path.error().message());
    return fmt::format("Installed Dasko {} at {}. Restart the daemon to load it.",
                       (*found)->version.to_string(), path->string());
  }

  std::expected<std::string, std::string> version(const std::filesystem::path&) override {
    if (const auto installed = updater::daemon_version()) return installed->to_string();
    return std::unexpected(std::string("the installed Dasko version could not be read"));
  }
};

}  // namespace

std::shared_ptr<DaemonInstaller> updater_daemon_installer() {
  return std::make_shared<EngineDaemonInstaller>();
}

}  // namespace korvo::gui
