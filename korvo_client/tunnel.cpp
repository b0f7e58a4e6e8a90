#include "korvo_client/tunnel.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::tunnel {

namespace internal {

// The tunnel's ssh process. Only the watcher reaps it, and only under `mu`, so kill() never
// signals a pid that has been reaped (and may have been reused).
struct Child {
  explicit Child(pid_t p) : pid(p) {}
  const pid_t pid;
  std::mutex mu;
  bool reaped = false;  // guarded by mu
};

}  // namespace internal

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrepareScript =
    "umask 077; mkdir -p \"$HOME/.korvo\" && chmod 700 \"$HOME/.korvo\" && rm -f "
    "\"$HOME/.korvo/korvo-remote.sock\" && printf '%s' \"$HOME\"";

constexpr std::size_t kStderrRead = 512;

// "exit status: N", or "signal: N (SIGNAME)" for a process a signal ended.
std::string exit_status_text(int wait_status) {
  if (WIFEXITED(wait_status)) return fmt::format("exit status: {}", WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) {
    const int signal = WTERMSIG(wait_status);
    const char* name = ::sigabbrev_np(signal);
    std::string text = name != nullptr ? fmt::format("signal: {} (SIG{})", signal, name)
                                       : fmt::format("signal: {}", signal);
    if (WCOREDUMP(wait_status)) text += " (core dumped)";
    return text;
  }
  return fmt::format("wait status: {}", wait_status);
}

std::string ssh_failure(const IoError& error) { return "couldn't run ssh: " + error.message(); }

// Reads ssh's stderr to its end, reaps ssh and sends the one message saying why it ended.
void watch(UniqueFd stderr_pipe, std::shared_ptr<internal::Child> child,
           channel::Sender<std::string> ended) {
  std::string said;
  std::array<char, kStderrRead> buffer;
  while (true) {
    const ssize_t n = ::read(stderr_pipe.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (said.size() <= kStderrKeep) {
      said += korvo_client::internal::from_utf8_lossy(
          std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
  }
  stderr_pipe = UniqueFd();

  // Waiting without reaping, and outside the lock, keeps kill() from ever blocking on a process
  // that closed its stderr but lives on; the exited process stays a zombie, so its pid cannot be
  // reused before it is reaped under the lock below.
  siginfo_t info{};
  int wait_error = 0;
  while (::waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) {
      wait_error = errno;
      break;
    }
  }
  std::optional<int> status;
  {
    std::scoped_lock lock(child->mu);
    int raw = 0;
    pid_t done = -1;
    do {
      done = ::waitpid(child->pid, &raw, 0);
    } while (done < 0 && errno == EINTR);
    if (done == child->pid) {
      status = raw;
    } else if (wait_error == 0) {
      wait_error = errno;
    }
    // Reaped or not reapable at all: either way the pid is no longer ours to signal.
    child->reaped = true;
  }

  const std::string_view trimmed = korvo_client::internal::trim_white_space(said);
  std::string message;
  if (!trimmed.empty()) {
    message = std::string(trimmed);
  } else if (status) {
    message = fmt::format("ssh exited ({})", exit_status_text(*status));
  } else {
    message = "ssh ended: " + IoError::from_errno(wait_error).message();
  }
  (void)ended.try_send(std::move(message));
}

}  // namespace

void CtlKiller::kill() const {
  if (!child_) return;
  std::scoped_lock lock(child_->mu);
  if (!child_->reaped) (void)::kill(child_->pid, SIGKILL);
}

CtlTunnel::CtlTunnel(CtlTunnel&& other) noexcept
    : child_(std::move(other.child_)), ended_(std::move(other.ended_)) {
  other.ended_.reset();
}

CtlTunnel& CtlTunnel::operator=(CtlTunnel&& other) noexcept {
  if (this != &other) {
    if (ended_) killer().kill();
    child_ = std::move(other.child_);
    ended_ = std::move(other.ended_);
    other.ended_.reset();
  }
  return *this;
}

CtlTunnel::~CtlTunnel() {
  // The watcher still owns the reap; this only makes sure the forward does not outlive us.
  if (ended_) killer().kill();
}

std::string CtlTunnel::wait_exit() && {
  if (!ended_) return "the tunnel ended";
  const channel::Receiver<std::string> ended = std::move(*ended_);
  ended_.reset();
  auto message = ended.recv();
  return message ? std::move(*message) : std::string("the tunnel ended");
}

std::expected<CtlTunnel, std::string> CtlTunnel::start(const transport::SshTarget& target,
                                                       const fs::path& local_socket) {
  return internal::start(target, local_socket, kOpenTimeout, kOpenPoll);
}

namespace internal {

std::expected<CtlTunnel, std::string> start(const transport::SshTarget& target,
                                            const fs::path& local_socket,
                                            std::chrono::milliseconds open_timeout,
                                            std::chrono::milliseconds poll) {
  auto prepared = child_process::run(target.shell_multiplexed(kPrepareScript));
  if (!prepared) return std::unexpected(ssh_failure(prepared.error()));
  if (!prepared->success()) {
    std::string said = prepared->stderr_text();
    return std::unexpected(said.empty() ? "couldn't prepare ~/.korvo on the host" : said);
  }
  const std::string home = std::string(korvo_client::internal::trim_white_space(
      korvo_client::internal::from_utf8_lossy(prepared->stdout_bytes)));
  if (home.empty() || home.front() != '/') {
    return std::unexpected("the host did not say where its home is");
  }
  const std::string remote_socket = fmt::format("{}/.korvo/{}", home, kRemoteSocketName);

  auto forward = target.remote_socket_forward(remote_socket, local_socket);
  if (!forward) return std::unexpected(forward.error());

  UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null.get() < 0) return std::unexpected(ssh_failure(IoError::last_os_error()));
  std::array<int, 2> pipe_ends{};
  if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0) {
    return std::unexpected(ssh_failure(IoError::last_os_error()));
  }
  UniqueFd stderr_read(pipe_ends[0]);
  UniqueFd stderr_write(pipe_ends[1]);
  auto pid = transport::internal::spawn_process(transport::internal::exec_image(*forward),
                                                {null.get(), null.get(), stderr_write.get()});
  if (!pid) return std::unexpected(ssh_failure(pid.error()));
  // Only the child may hold the write end, or the watcher would never see end of file.
  stderr_write = UniqueFd();

  auto child = std::make_shared<Child>(*pid);
  auto [ended_tx, ended_rx] = channel::bounded<std::string>(1);
  try {
    std::thread(watch, std::move(stderr_read), child, std::move(ended_tx)).detach();
  } catch (const std::system_error& error) {
    // Nobody would reap ssh or say when it ends: stop it here instead.
    (void)::kill(child->pid, SIGKILL);
    int status = 0;
    while (::waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(fmt::format("couldn't watch ssh: {}", error.what()));
  }
  CtlTunnel tunnel(child, std::move(ended_rx));

  const std::string check = "test -S " + git::shell_quote(remote_socket);
  const auto deadline = std::chrono::steady_clock::now() + open_timeout;
  while (true) {
    if (std::chrono::steady_clock::now() >= deadline) {
      tunnel.killer().kill();
      return std::unexpected("timed out waiting for the tunnel to open");
    }
    if (auto early = tunnel.ended_->try_recv()) return std::unexpected(std::move(*early));
    auto checked = child_process::run(target.shell_multiplexed(check));
    if (checked && checked->success()) return tunnel;
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace internal

}  // namespace korvo_client::tunnel
