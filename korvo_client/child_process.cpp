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
#include "korvo_client/internal/sigpipe_block.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::child_process {
namespace {

// Without a process descriptor (kernels before 5.3) the exit is checked this often.
constexpr int kExitPollMs = 10;
// How much of `RunOptions::input_fd` is read at a time.
constexpr std::size_t kInputBlock = 64 * 1024;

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

std::expected<Output, IoError> run(const Command& command, const RunOptions& options) {
  const bool feeds = !options.input.empty() || options.input_fd >= 0;
  UniqueFd child_stdin;
  UniqueFd to_child;
  if (feeds) {
    auto in = make_pipe();
    if (!in) return std::unexpected(in.error());
    child_stdin = std::move(in->first);
    to_child = std::move(in->second);
  } else {
    child_stdin = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (child_stdin.get() < 0) return std::unexpected(IoError::last_os_error());
  }
  const bool collects_stdout = options.stdout_fd < 0;
  UniqueFd from_stdout;
  UniqueFd child_stdout;
  if (collects_stdout) {
    auto out = make_pipe();
    if (!out) return std::unexpected(out.error());
    from_stdout = std::move(out->first);
    child_stdout = std::move(out->second);
  }
  auto err = make_pipe();
  if (!err) return std::unexpected(err.error());

  internal::SigpipeBlock no_sigpipe;
  auto pid = transport::internal::spawn_process(
      transport::internal::exec_image(command),
      {child_stdin.get(), collects_stdout ? child_stdout.get() : options.stdout_fd,
       err->second.get()});
  if (!pid) return std::unexpected(pid.error());
  internal::ChildGuard child(*pid);
  child_stdin = UniqueFd();
  child_stdout = UniqueFd();
  err->second = UniqueFd();
  for (int fd : {to_child.get(), from_stdout.get(), err->first.get()}) {
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  UniqueFd exit_fd(static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0)));

  Output output;
  // What is still to be written: the caller's bytes, or the last block read from input_fd.
  std::string block;
  std::string_view pending = options.input;
  bool input_ended = options.input_fd < 0;
  bool stdout_open = collects_stdout;
  bool stderr_open = true;
  for (;;) {
    const bool writes = to_child.get() >= 0 && !pending.empty();
    const bool refills = to_child.get() >= 0 && pending.empty() && !input_ended;
    std::array<pollfd, 5> watch{{
        {.fd = writes ? to_child.get() : -1, .events = POLLOUT, .revents = 0},
        {.fd = refills ? options.input_fd : -1, .events = POLLIN, .revents = 0},
        {.fd = stdout_open ? from_stdout.get() : -1, .events = POLLIN, .revents = 0},
        {.fd = stderr_open ? err->first.get() : -1, .events = POLLIN, .revents = 0},
        {.fd = exit_fd.get(), .events = POLLIN, .revents = 0},
    }};
    const int n = ::poll(watch.data(), watch.size(), exit_fd.get() >= 0 ? -1 : kExitPollMs);
    if (n < 0 && errno != EINTR) return std::unexpected(IoError::last_os_error());
    if (refills && watch[1].revents) {
      block.resize(kInputBlock);
      const ssize_t got = ::read(options.input_fd, block.data(), block.size());
      if (got > 0) {
        block.resize(static_cast<std::size_t>(got));
        pending = block;
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (got < 0) output.input_error = IoError::last_os_error();
        input_ended = true;
      }
    }
    if (writes && watch[0].revents) {
      const ssize_t put = ::write(to_child.get(), pending.data(), pending.size());
      if (put > 0) {
        pending.remove_prefix(static_cast<std::size_t>(put));
      } else if (put < 0 && errno != EINTR && errno != EAGAIN) {
        to_child = UniqueFd();  // it stopped reading; its exit status tells the rest
      }
    }
    if (to_child.get() >= 0 && pending.empty() && input_ended) to_child = UniqueFd();
    bool* cut = options.overflow == Overflow::Kill ? &output.stdout_cut : nullptr;
    if (stdout_open && watch[2].revents)
      stdout_open =
          read_available(from_stdout.get(), output.stdout_bytes, options.output_limit, cut);
    if (stderr_open && watch[3].revents)
      stderr_open = read_available(err->first.get(), output.stderr_bytes, options.error_limit);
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
  if (stdout_open) read_available(from_stdout.get(), output.stdout_bytes, options.output_limit);
  if (stderr_open) read_available(err->first.get(), output.stderr_bytes, options.error_limit);
  return output;
}

}  // namespace korvo_client::child_process
