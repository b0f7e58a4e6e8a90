// korvo/gui/updater/internal/disk.h — the file-system steps that downloads and installs share:
// a file that takes its final name only once it is whole and on the disk, flushing a folder
// tree to the disk, and private temporary folders.
//   auto part = PartialFile::create_beside(folder / "korvo.tar.gz");
//   write(part->fd(), ...);
//   if (auto ok = part->commit(); !ok) return std::unexpected(ok.error());
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "korvo_client/unique_fd.h"

namespace korvo::gui::updater::internal {

// The operating system's message for `error` (an errno value).
std::string os_message(int error);

// A file written under a temporary name beside its destination, which it replaces only when
// committed; dropped uncommitted, it is removed. A crash leaves at most the temporary sibling,
// never a truncated destination.
class PartialFile {
 public:
  // Creates "." + destination's name + ".part-XXXXXX" (0600) in the destination's folder.
  // Error: the operating system's message.
  static std::expected<PartialFile, std::string> create_beside(
      const std::filesystem::path& destination);

  PartialFile(PartialFile&& other) noexcept;
  PartialFile& operator=(PartialFile&&) = delete;
  ~PartialFile();

  int fd() const { return fd_.get(); }
  const std::filesystem::path& path() const { return path_; }

  // Flushes the file to the disk, closes it and renames it onto the destination.
  std::expected<void, std::string> commit();

 private:
  PartialFile(korvo_client::UniqueFd fd, std::filesystem::path path,
              std::filesystem::path destination);

  korvo_client::UniqueFd fd_;
  std::filesystem::path path_;
  std::filesystem::path destination_;  // empty once committed or moved from
};

// Flushes every file and folder under `root` (and `root` itself) to the disk; links are not
// followed. Error: the path that failed and the operating system's message.
std::expected<void, std::string> fsync_tree(const std::filesystem::path& root);

// Flushes one folder's entries (names made, renamed or removed in it) to the disk.
std::expected<void, std::string> fsync_folder(const std::filesystem::path& folder);

// A new folder (0700) named `prefix` + six random characters, made by mkdtemp.
std::expected<std::filesystem::path, std::string> make_private_folder(
    const std::filesystem::path& parent, std::string_view prefix);

// Removes a folder tree on destruction unless released.
class FolderRemover {
 public:
  explicit FolderRemover(std::filesystem::path folder) : folder_(std::move(folder)) {}
  FolderRemover(const FolderRemover&) = delete;
  FolderRemover& operator=(const FolderRemover&) = delete;
  ~FolderRemover();
  void release() { folder_.clear(); }

 private:
  std::filesystem::path folder_;
};

}  // namespace korvo::gui::updater::internal
