#include "korvo_client/internal/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <system_error>

#include "korvo_client/unique_fd.h"

namespace korvo_client::internal {

std::expected<void, IoError> copy_contents(int from, int to) {
  std::array<char, 128 * 1024> block;
  for (;;) {
    const ssize_t got = ::read(from, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(IoError::last_os_error());
    if (got == 0) return {};
    std::size_t put = 0;
    while (put < static_cast<std::size_t>(got)) {
      const ssize_t n = ::write(to, block.data() + put, static_cast<std::size_t>(got) - put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::unexpected(IoError::last_os_error());
      put += static_cast<std::size_t>(n);
    }
  }
}

std::expected<void, IoError> copy_new_file(int from, const std::filesystem::path& to) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return std::unexpected(IoError::last_os_error());
  UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.get() < 0) return std::unexpected(IoError::last_os_error());
  auto copied = copy_contents(from, out.get());
  if (copied && ::fchmod(out.get(), st.st_mode & 07777) != 0) {
    copied = std::unexpected(IoError::last_os_error());
  }
  // The file is ours (it was created just now): a short copy must not pass for the original.
  if (!copied) ::unlink(to.c_str());
  return copied;
}

std::expected<void, IoError> copy_tree(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
  if (::mkdir(to.c_str(), 0777) != 0) return std::unexpected(IoError::last_os_error());
  std::error_code error;
  std::filesystem::directory_iterator entries(from, error);
  if (error) return std::unexpected(IoError::from_errno(error.value()));
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path source = entries->path();
    const std::filesystem::path target = to / source.filename();
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) return std::unexpected(IoError::last_os_error());
    if (S_ISDIR(st.st_mode)) {
      if (auto copied = copy_tree(source, target); !copied) return copied;
    } else if (S_ISLNK(st.st_mode)) {
      std::string link(static_cast<std::size_t>(st.st_size) + 1, '\0');
      const ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
      if (n < 0) return std::unexpected(IoError::last_os_error());
      link.resize(static_cast<std::size_t>(n));
      if (::symlink(link.c_str(), target.c_str()) != 0) {
        return std::unexpected(IoError::last_os_error());
      }
    } else {
      UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
      if (in.get() < 0) return std::unexpected(IoError::last_os_error());
      if (auto copied = copy_new_file(in.get(), target); !copied) return copied;
    }
  }
  if (error) return std::unexpected(IoError::from_errno(error.value()));
  return {};
}

}  // namespace korvo_client::internal
