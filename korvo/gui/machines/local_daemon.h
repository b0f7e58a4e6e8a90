// korvo/gui/machines/local_daemon.h — how the machine actions reach this computer's daemon: its
// installed version, the update engine's check against the pinned release, and the install.
// engine() is the real thing; a test replaces one step to see how a failure reads.
//   LocalDaemon local = LocalDaemon::engine();
//   local.check = [](const auto&) { return std::unexpected(EngineError::http("offline")); };
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/updater/manifest.h"
#include "korvo/gui/updater/version.h"

namespace korvo::gui::machines {

struct LocalDaemon {
  using Version = updater::Version;
  using Release = updater::Release;
  using EngineConfig = updater::EngineConfig;
  using EngineError = updater::EngineError;

  // The installed daemon's version, or none when it cannot be read.
  std::function<std::optional<Version>()> version;
  // The release newer than the configured version, none when there is none, or why the check
  // failed.
  std::function<std::expected<std::optional<Release>, EngineError>(const EngineConfig&)> check;
  // Installs the release; returns where the binary now is.
  std::function<std::expected<std::filesystem::path, EngineError>(const EngineConfig&,
                                                                  const Release&)>
      install;

  // updater::daemon_version, updater::is_newer and updater::install_daemon.
  static LocalDaemon engine();
};

}  // namespace korvo::gui::machines
