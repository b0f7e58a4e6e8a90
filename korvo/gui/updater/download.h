// korvo/gui/updater/download.h — bringing a release's asset onto the disk: the download with
// progress and verification that install takes its archive from, the plain fetch of a file that
// the daemon installer verifies itself, and the folder that downloads go to by default.
//   auto file = download(config, release, [](std::uint64_t got, std::uint64_t total) { ... });
//   if (!file) show(file.error().message());  // e.g. "checksum mismatch: expected ..., got ..."
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/updater/http.h"
#include "korvo/gui/updater/manifest.h"

namespace korvo::gui::updater {

// A release archive is tens of megabytes; this bounds what a hostile server can make the disk
// hold.
inline constexpr std::uint64_t kDownloadLimit = std::uint64_t{1} << 30;

// A new private folder (0700) "korvo-update-XXXXXX" under the system's temporary folder, made on
// each call; the caller removes it. Error: the operating system's message.
std::expected<std::filesystem::path, EngineError> default_download_folder();

// Downloads the release's asset into the configured download folder (created with its parents
// when missing) or a new default_download_folder(), calling `progress` on this thread with the
// bytes received and the total (0 while unknown), then verifies it (see verify). The file takes
// the asset's name only once it is verified; a failed download or verification leaves nothing
// behind (a default folder made for it is removed). An asset name that is not a file name is a
// Parse error before any request. Blocks on the network: worker threads only.
std::expected<std::filesystem::path, EngineError> download(const EngineConfig& config,
                                                           const Release& release,
                                                           const TransferProgress& progress);

// Writes the body at `url` to `destination` (its folder must exist), replacing it only once the
// whole body is on the disk. No progress, no verification. Blocks: worker threads only.
std::expected<void, EngineError> fetch_to_file(const std::string& url,
                                               const std::filesystem::path& destination);

}  // namespace korvo::gui::updater
