// korvo/gui/jobs/daemon_installer_port.h — the window's port to the daemon's installed version and
// its releases: the engine's check of the pinned release, the project's latest published one,
// the install, and the pin. There is no install that skips verification: a release is put in
// place only once its archive matches the pin's SHA-256. Each call blocks (downloads, the daemon
// binary) and is made on worker threads only, so implementations are safe from any thread.
// korvo/gui/daemon_setup/daemon_installer.h has the one on the update engine.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "korvo/gui/updater/manifest.h"
#include "korvo/gui/updater/version.h"

namespace korvo::gui {

class DaemonInstaller {
 public:
  virtual ~DaemonInstaller() = default;
  // The installed daemon's version; none when no daemon is found or its answer does not read.
  virtual std::optional<updater::Version> installed_version() = 0;
  // The pinned release when it is newer than `installed` (none: any release is), nothing when it
  // is not, or the check's error text.
  virtual std::expected<std::optional<updater::Release>, std::string> check(
      const std::optional<updater::Version>& installed) = 0;
  // The daemon project's latest published version when it is newer than the pin, else nothing.
  virtual std::optional<updater::Version> latest_version() = 0;
  // Downloads `release` (from check), verifies it against the pin's SHA-256 and puts it in place:
  // the install path, or the error text.
  virtual std::expected<std::filesystem::path, std::string> install(
      const updater::Release& release) = 0;
  // The version of the release pinned in this build, or why the pin does not read.
  virtual std::expected<updater::Version, std::string> pinned_version() = 0;
};

}  // namespace korvo::gui
