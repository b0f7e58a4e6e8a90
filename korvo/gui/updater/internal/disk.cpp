// korvo/gui/updater/internal/disk.cpp — partial files, flushes and private folders.
#include "korvo/gui/updater/internal/disk.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "korvo_client/io_error.h"

namespace korvo::gui::updater::internal {
namespace {

namespace fs = std::filesystem;

std::string path_failure(const fs::path& path, int error) {
  return path.string() + ": " + os_message(error);
}

// Opens read-only, which is enough for fsync. O_NOFOLLOW makes the open fail if the last part of
// the path is a link, so a name replaced by a link after fsync_tree looked at it gives an error
// instead of flushing the link's target.
std::expected<void, std::string> fsync_one(const fs::path& path, int flags) {
  korvo_client::UniqueFd fd(::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0) return std::unexpected(path_failure(path, errno));
  if (::fsync(fd.get()) != 0) return std::unexpected(path_failure(path, errno));
  return {};
}

}  // namespace

std::string os_message(int error) { return korvo_client::IoError::from_errno(error).message(); }

std::expected<PartialFile, std::string> PartialFile::create_beside(const fs::path& destination) {
  // The temporary name shares the destination's folder because rename cannot cross file systems:
  // "/d/a.gz" gives "/d/.a.gz.part-XXXXXX". mkostemp overwrites the X's in this string, so
  // afterwards it holds the real name.
  std::string pattern =
      (destination.parent_path() / ("." + destination.filename().string() + ".part-XXXXXX"))
          .string();
  korvo_client::UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(os_message(errno));
  return PartialFile(std::move(fd), fs::path(pattern), destination);
}

PartialFile::PartialFile(korvo_client::UniqueFd fd, fs::path path, fs::path destination)
    : fd_(std::move(fd)), path_(std::move(path)), destination_(std::move(destination)) {}

// A moved-from path may hold anything, so the destination is emptied explicitly; otherwise both
// objects' destructors could unlink the same file.
PartialFile::PartialFile(PartialFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      path_(std::move(other.path_)),
      destination_(std::exchange(other.destination_, fs::path())) {}

PartialFile::~PartialFile() {
  if (!destination_.empty()) ::unlink(path_.c_str());
}

// The data is flushed before the rename so that the final name never points at unwritten contents
// after a crash. The destination is cleared last: on an earlier failure it is still set, and the
// destructor removes the temporary file.
std::expected<void, std::string> PartialFile::commit() {
  if (::fsync(fd_.get()) != 0) return std::unexpected(os_message(errno));
  fd_ = korvo_client::UniqueFd();
  if (::rename(path_.c_str(), destination_.c_str()) != 0) return std::unexpected(os_message(errno));
  destination_.clear();
  return {};
}

std::expected<void, std::string> fsync_tree(const fs::path& root) {
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
  if (ec) return std::unexpected(path_failure(root, ec.value()));
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return std::unexpected(path_failure(root, ec.value()));
    // The status is that of the link itself, so links match neither branch below and are skipped,
    // as are pipes and devices.
    const fs::file_status status = it->symlink_status(ec);
    if (ec) return std::unexpected(path_failure(it->path(), ec.value()));
    if (fs::is_regular_file(status)) {
      if (auto ok = fsync_one(it->path(), 0); !ok) return ok;
    } else if (fs::is_directory(status)) {
      if (auto ok = fsync_one(it->path(), O_DIRECTORY); !ok) return ok;
    }
  }
  // A failed increment turns the iterator into the end iterator, which leaves the loop before its
  // own check runs; the error is caught here.
  if (ec) return std::unexpected(path_failure(root, ec.value()));
  // The iterator does not yield the root itself.
  return fsync_one(root, O_DIRECTORY);
}

std::expected<void, std::string> fsync_folder(const fs::path& folder) {
  return fsync_one(folder, O_DIRECTORY);
}

std::expected<fs::path, std::string> make_private_folder(const fs::path& parent,
                                                         std::string_view prefix) {
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(path_failure(parent, errno));
  return fs::path(pattern);
}

FolderRemover::~FolderRemover() {
  if (folder_.empty()) return;
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of a destructor, which would
  // end the program.
  fs::remove_all(folder_, ec);
}

}  // namespace korvo::gui::updater::internal
