// korvo/gui/updater/dasko_release.h — the Dasko daemon's releases as the update engine sees them:
// the pinned release offered for this machine, the engine configuration that installs and
// updates the daemon, the daemon project's latest published release, and the installed
// daemon's version.
//   const EngineConfig config = daemon_engine_config(daemon_version());
//   auto found = is_newer(config);  // the pinned release when the installed daemon is older
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/updater/manifest.h"
#include "korvo/gui/updater/version.h"

namespace korvo::gui::updater {

// The target triple of this machine's daemon archive.
inline constexpr std::string_view kDaskoTriple = "x86_64-unknown-linux-musl";

// The daemon project's manifest is one small object; this bounds what a hostile host can make
// the client hold.
inline constexpr std::size_t kDaskoManifestLimit = 10'485'760;

// The pinned release for this machine: the pin's version and, as its asset,
// "dasko-v<version>-<triple>.tar.gz" at <base>/v<version>/<name> with the pin's SHA-256. The
// base is DASKO_UPDATE_RELEASE_BASE (env_nonblank), else the daemon repository's GitHub
// release downloads. Errors: the pin's parse error, or NoAsset (linux/x86_64) when the pin has
// no entry for kDaskoTriple. Makes no request.
std::expected<Release, EngineError> latest_release(const DaskoReleaseSource& source);

// The engine configuration for the daemon: no key and no signature required, a SHA-256
// required, the pinned source, and `installed` as the current version (0.0.0 without one).
EngineConfig daemon_engine_config(const std::optional<Version>& installed);

// The daemon project's latest published version when it is newer than the pin, else nothing
// (also on every failure). GETs DASKO_UPDATE_MANIFEST (env_nonblank), else the project's
// latest.json, reading at most kDaskoManifestLimit bytes, and notes the call in the network
// log as an "update check" to the URL's host. Blocks on the network: worker threads only.
std::optional<Version> check_daemon_release();

// The installed daemon's version: the first word of `dasko --version`'s output that reads as a
// version once its leading "v"s are dropped. Nothing when no daemon is found, it does not exit
// with 0, or no word reads. Runs the daemon: worker threads only.
std::optional<Version> daemon_version();

}  // namespace korvo::gui::updater
