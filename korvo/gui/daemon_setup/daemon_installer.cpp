// korvo/gui/daemon_setup/daemon_installer.cpp — the DaemonInstaller port on the update engine: the
// installed version, the engine's check against the pinned release, the project's latest
// release, the verified install, and the pin.
#include "korvo/gui/daemon_setup/daemon_installer.h"

#include "korvo/gui/updater/dasko_install.h"
#include "korvo/gui/updater/dasko_pin.h"
#include "korvo/gui/updater/dasko_release.h"
#include "korvo/gui/updater/engine.h"

namespace korvo::gui::daemon_setup {
namespace {

// The daemon binary is found by discovery (DASKO_BIN, PATH, ~/.local/bin, ...), not under the
// daemon's home.
class EngineDaemonInstaller final : public DaemonInstaller {
 public:
  std::optional<updater::Version> installed_version() override { return updater::daemon_version(); }

  std::expected<std::optional<updater::Release>, std::string> check(
      const std::optional<updater::Version>& installed) override {
    auto found = updater::is_newer(updater::daemon_engine_config(installed));
    if (!found) return std::unexpected(found.error().message());
    return std::move(*found);
  }

  std::optional<updater::Version> latest_version() override {
    return updater::check_daemon_release();
  }

  // install_daemon verifies the archive against the release's SHA-256, which the pin supplies.
  std::expected<std::filesystem::path, std::string> install(
      const updater::Release& release) override {
    auto path = updater::install_daemon(updater::daemon_engine_config(std::nullopt), release);
    if (!path) return std::unexpected(path.error().message());
    return std::move(*path);
  }

  std::expected<updater::Version, std::string> pinned_version() override {
    auto pin = updater::pinned_daemon_version();
    if (!pin) return std::unexpected(pin.error().message());
    return std::move(pin->version);
  }
};

}  // namespace

std::shared_ptr<DaemonInstaller> updater_daemon_installer() {
  return std::make_shared<EngineDaemonInstaller>();
}

}  // namespace korvo::gui::daemon_setup
