// korvo_client/unique_fd.h — the one owner of a file descriptor: closes it when dropped, moves but
// never copies, so a descriptor is closed exactly once.
//   UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
//   if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
#pragma once

#include <unistd.h>

#include <utility>

namespace korvo_client {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }

  // The descriptor, or -1 when this owns none.
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace korvo_client
