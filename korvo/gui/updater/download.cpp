// korvo/gui/updater/download.cpp — downloads into a partial file that is verified, then named.
#include "korvo/gui/updater/download.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>

#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/internal/disk.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;
using internal::PartialFile;

// The result is still a partial file: the bytes are complete but `destination` has not been given
// to them. The caller must call commit() on it, after whatever checks it needs.
std::expected<PartialFile, EngineError> transfer(const std::string& url, const fs::path& destination,
                                                 const TransferProgress& progress) {
  auto part = PartialFile::create_beside(destination);
  if (!part) return std::unexpected(EngineError::os(std::move(part.error())));
  if (auto got = http_get_to_file(url, part->fd(), kDownloadLimit, progress); !got) {
    return std::unexpected(std::move(got.error()));
  }
  return std::move(*part);
}

}  // namespace

// Uses the error_code form, so a missing temporary folder comes back as an EngineError and not as
// an exception.
std::expected<fs::path, EngineError> default_download_folder() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return std::unexpected(EngineError::os(internal::os_message(ec.value())));
  auto folder = internal::make_private_folder(temp, "korvo-update-");
  if (!folder) return std::unexpected(EngineError::os(std::move(folder.error())));
  return std::move(*folder);
}

std::expected<fs::path, EngineError> download(const EngineConfig& config, const Release& release,
                                              const TransferProgress& progress) {
  const Asset& asset = release.asset;
  // The name is joined to the folder below, and joining an absolute path would replace the folder
  // altogether, so anything but a plain file name is refused first.
  if (!is_file_name(asset.name)) {
    return std::unexpected(
        EngineError::parse(fmt::format("invalid asset name {:?}, expected a file name", asset.name)));
  }
  // Checked before any folder is made or request sent, so a release that the configuration refuses
  // costs no download.
  if (auto policy = check_policy(config, asset); !policy) return std::unexpected(policy.error());

  fs::path folder;
  // Filled only for a folder made by this call. A configured folder belongs to the caller and is
  // not handed to a remover.
  std::optional<internal::FolderRemover> made;
  if (config.download_folder) {
    folder = *config.download_folder;
    std::error_code ec;
    // A folder that already exists is not an error here.
    fs::create_directories(folder, ec);
    if (ec) return std::unexpected(EngineError::os(internal::os_message(ec.value())));
  } else {
    auto fresh = default_download_folder();
    if (!fresh) return std::unexpected(std::move(fresh.error()));
    folder = std::move(*fresh);
    // Armed before the transfer, so the error returns below all leave with it still set.
    made.emplace(folder);
  }

  const fs::path file = folder / asset.name;
  auto part = transfer(asset.url, file, progress);
  if (!part) return std::unexpected(std::move(part.error()));
  // Runs on the partial file's path, before commit(), so bytes that fail do not get the asset's
  // name.
  if (auto verified = verify(config, part->path(), asset); !verified) {
    return std::unexpected(std::move(verified.error()));
  }
  if (auto named = part->commit(); !named) {
    return std::unexpected(EngineError::os(std::move(named.error())));
  }
  // Must follow commit(): from here on the folder holds the file whose path is returned, so it has
  // to stay.
  if (made) made->release();
  return file;
}

// There is no Asset here, so neither check_policy() nor verify() runs and the bytes are named as
// they arrived. The folder of `destination` is not created either; it must exist beforehand.
std::expected<void, EngineError> fetch_to_file(const std::string& url,
                                               const fs::path& destination) {
  auto part = transfer(url, destination, TransferProgress());
  if (!part) return std::unexpected(std::move(part.error()));
  if (auto named = part->commit(); !named) {
    return std::unexpected(EngineError::os(std::move(named.error())));
  }
  return {};
}

}  // namespace korvo::gui::updater
