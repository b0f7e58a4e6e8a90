// korvo_agent/atomic_write.cpp — replacing a private file through a hidden temporary sibling.
#include "korvo_agent/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

#include "korvo_client/internal/utf8.h"
#include "korvo_client/private_files.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::enroll {
namespace {

namespace fs = std::filesystem;
using korvo_client::IoError;
using korvo_client::UniqueFd;

// Process-wide, so that two writes in flight never pick one temporary name.
std::atomic<std::uint64_t> temporary_counter{0};

std::expected<void, IoError> write_every_byte(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size(), INT_MAX);
    const ssize_t n = ::write(fd, bytes.data(), chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(IoError::last_os_error());
    if (n == 0) {
      return std::unexpected(
          IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<void, IoError> sync_retrying(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return std::unexpected(IoError::last_os_error());
  }
  return {};
}

// The rename is already done: the new file is in place whatever this reports, so a folder that
// cannot be opened or flushed (some file systems refuse) is not a failed write.
void sync_folder(const fs::path& folder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)sync_retrying(dir.get());
}

}  // namespace

std::expected<void, Error> write_atomically(const fs::path& path,
                                            std::span<const std::uint8_t> bytes) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The folder holds the agent's key and admin socket beside these files: owner only.
  if (auto made = korvo_client::private_files::private_dir(folder); !made) {
    return std::unexpected(Error(made.error()));
  }
  const std::string name = path.has_filename()
                               ? korvo_client::internal::from_utf8_lossy(path.filename().native())
                               : std::string("devices.json");
  const fs::path temporary =
      folder / fmt::format(".{}.tmp-{}-{}", name, ::getpid(), temporary_counter.fetch_add(1));

  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) return std::unexpected(Error(IoError::last_os_error()));
  auto done = write_every_byte(fd.get(), bytes);
  if (done) done = sync_retrying(fd.get());
  if (done && ::rename(temporary.c_str(), path.c_str()) != 0) {
    done = std::unexpected(IoError::last_os_error());
  }
  fd = UniqueFd();
  if (!done) {
    ::unlink(temporary.c_str());
    return std::unexpected(Error(done.error()));
  }
  sync_folder(folder);
  return {};
}

}  // namespace korvo_agent::enroll
