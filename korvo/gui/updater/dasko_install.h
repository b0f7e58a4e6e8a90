// korvo/gui/updater/dasko_install.h — installing the daemon release that the engine's check chose
// (the pinned one): where the daemon binary belongs, the refusal to replace one that a package
// manager owns, the download and its verification, and unpacking the archive with tar and
// putting the binary in place by one rename, so that the path holds the old binary or the new
// one at every moment, also across a crash.
//   const EngineConfig config = daemon_engine_config(daemon_version());
//   auto found = is_newer(config);
//   if (found && *found) auto path = install_daemon(config, **found);  // ~/.local/bin/dasko
#pragma once

#include <expected>
#include <filesystem>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/updater/manifest.h"

namespace korvo::gui::updater {

// Where the daemon binary is installed or replaced: the daemon that discovery finds, as found,
// unless its resolved path lies in a package manager's folders (Homebrew, Cargo's ~/.cargo/bin,
// Nix, or /usr outside /usr/local: "this dasko is managed by {}; update it with that package
// manager") or in the daemon's own store of remote binaries ("/dasko/remote/", which counts as
// no daemon); with none, ~/.local/bin/dasko ("HOME is not set" without a home). Errors are
// Install errors.
std::expected<std::filesystem::path, EngineError> daemon_install_path();

// Installs `release` (from is_newer of a daemon configuration): finds the install path first,
// so that a refusal comes before any request, then fetches the asset into the configured
// download folder (created when missing) or a new default one (removed at the end), verifies it
// against the release's SHA-256 (required, also when `config` does not ask for it) and places it
// with install_daemon_archive. Returns the install path. Blocks on the network and on tar:
// worker threads only.
std::expected<std::filesystem::path, EngineError> install_daemon(const EngineConfig& config,
                                                                 const Release& release);

// Unpacks `archive` with `tar -xzf` into a new private folder beside `install_path` and moves
// its top-level "dasko", which must be a regular file (a link is refused: "archive did not
// contain `dasko`"), over `install_path`: copied to ".dasko.new-<pid>" (0755), flushed,
// renamed, and the folder flushed. The unpacked folder is removed whatever happens. Installs of
// one process run one at a time. Errors: Install ("install path has no parent", "tar extract
// failed: {}") or the operating system's message. Blocks: worker threads only.
std::expected<void, EngineError> install_daemon_archive(const std::filesystem::path& archive,
                                                        const std::filesystem::path& install_path);

}  // namespace korvo::gui::updater
