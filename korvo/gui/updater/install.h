// korvo/gui/updater/install.h — installing a downloaded, verified release archive over the
// program folder: the folder that is replaced (the configured root, else the running program's
// own), the unpacking into a private staging folder beside it, and the swap that leaves the
// root holding the old program or the new one at every moment.
//   auto root = resolve_install_root(config);      // before anything is downloaded
//   auto program = install(config, *downloaded);    // "<root>/bin/korvo", to relaunch
#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"

namespace korvo::gui::updater {

// The file that a program folder made from a release archive holds at its top.
inline constexpr std::string_view kInstallMarker = ".korvo-install";

// The root that the program `program` runs from: `program` must be <root>/bin/korvo, outside
// the system's packages (/usr/bin/korvo never is). Unsupported otherwise, with the reason.
std::expected<std::filesystem::path, EngineError> program_install_root(
    const std::filesystem::path& program);

// The folder install replaces: the configured root, else program_install_root of
// /proc/self/exe; made absolute with its links resolved. Unsupported unless it holds
// kInstallMarker (so no other folder is ever replaced) and is not /usr; Install errors when it
// does not exist ("install root has no parent directory" for "/").
std::expected<std::filesystem::path, EngineError> resolve_install_root(const EngineConfig& config);

// Installs the archive (a tar.gz that download verified) over resolve_install_root: unpacks it
// into a private staging folder in the root's parent, takes the archive's first top-level folder
// holding bin/korvo and kInstallMarker ("the archive holds no korvo folder" otherwise), moves it
// to "." + root name + ".new", flushes it to the disk and swaps it with the root. Whatever
// happens, staging and the old program are removed. Installs of one root run one at a time
// (an flock on "." + root name + ".lock" beside it; a second one waits). Returns
// <root>/bin/korvo for the relaunch. Errors are Install errors ("install failed: ...") or
// Unsupported. Blocks: worker threads only.
std::expected<std::filesystem::path, EngineError> install(const EngineConfig& config,
                                                          const std::filesystem::path& archive);

}  // namespace korvo::gui::updater
