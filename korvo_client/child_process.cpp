#include "korvo_client/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "korvo_client/internal/child_guard.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::child_process {
namespace {

// Without a process descriptor (kernels before 5.3) the exit is checked this often.
constexpr int kExitPollMs = 10;

std::expected<std::pair<UniqueFd, UniqueFd>, IoError> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(IoError::last_os_error());
  return std::pair{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Appends what `fd` holds now to `out` (up to `limit`; the rest is read and dropped, and
// `*past_limit` is set when a byte was dropped). False once the pipe reached end of file or failed.
bool read_available(int fd, std::string& out, std::size_t limit, bool* past_limit = nullptr) {
  std::array<char, 8192> block;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n > 0) {
      const std::size_t room = limit - std::min(out.size(), limit);
      const std::size_t got = static_cast<std::size_t>(n);
      out.append(block.data(), std::min(room, got));
      if (got > room && past_limit != nullptr) {
        *past_limit = true;
        return true;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

}  // namespace

bool Output::success() const { return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0; }

std::string Output::stderr_text() const {
  return std::string(internal::trim_white_space(internal::from_utf8_lossy(stderr_bytes)));
}

std::expected<Output, IoError> run(const Command& command, std::size_t output_limit,
                                   Overflow overflow) {
  UniqueFd null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (null_input.get() < 0) return std::unexpected(IoError::last_os_error());
  auto out = make_pipe();
  if (!out) return std::unexpected(out.error());
  auto err = make_pipe();
  if (!err) return std::unexpected(err.error());

  auto pid =
      transport::internal::spawn_process(transport::internal::exec_image(command),
                                         {null_input.get(), out->second.get(), err->second.get()});
  if (!pid) return std::unexpected(pid.error());
  internal::ChildGuard child(*pid);
  out->second = UniqueFd();
  err->second = UniqueFd();
  for (int fd : {out->first.get(), err->first.get()}) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  UniqueFd exit_fd(static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0)));

  Output output;
  bool stdout_open = true;
  bool stderr_open = true;
  for (;;) {
    std::array<pollfd, 3> watch{{
        {.fd = stdout_open ? out->first.get() : -1, .events = POLLIN, .revents = 0},
        {.fd = stderr_open ? err->first.get() : -1, .events = POLLIN, .revents = 0},
        {.fd = exit_fd.get(), .events = POLLIN, .revents = 0},
    }};
    const int n = ::poll(watch.data(), watch.size(), exit_fd.get() >= 0 ? -1 : kExitPollMs);
    if (n < 0 && errno != EINTR) return std::unexpected(IoError::last_os_error());
    bool* cut = overflow == Overflow::Kill ? &output.stdout_cut : nullptr;
    if (stdout_open && watch[0].revents)
      stdout_open = read_available(out->first.get(), output.stdout_bytes, output_limit, cut);
    if (stderr_open && watch[1].revents)
      stderr_open = read_available(err->first.get(), output.stderr_bytes, output_limit);
    if (output.stdout_cut) {
      output.wait_status = child.kill_and_reap();
      return output;
    }
    if (auto status = child.try_reap()) {
      output.wait_status = *status;
      break;
    }
  }
  // Whatever the command wrote before it exited is in the pipes now; a background process that
  // inherited them may write more, but that is not this command's output.
  if (stdout_open) read_available(out->first.get(), output.stdout_bytes, output_limit);
  if (stderr_open) read_available(err->first.get(), output.stderr_bytes, output_limit);
  return output;
}

}  // namespace korvo_client::child_process
