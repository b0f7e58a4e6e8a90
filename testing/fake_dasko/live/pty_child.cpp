// testing/fake_dasko/live/pty_child.cpp — forkpty, the child's clean start, hang-up and reaping.
#include "testing/fake_dasko/live/pty_child.h"

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::UniqueFd;

// A program that ignores the hang-up gets this long before it is killed.
constexpr std::chrono::milliseconds kHangupGrace{500};
constexpr std::chrono::milliseconds kReapPoll{5};

std::vector<char*> c_strings(const std::vector<std::string>& words) {
  std::vector<char*> out;
  out.reserve(words.size() + 1);
  for (const auto& w : words) out.push_back(const_cast<char*>(w.c_str()));
  out.push_back(nullptr);
  return out;
}

// The child's end of the pipe that tells the parent the child has left the fork behind.
constexpr int kStartedFd = 3;

// In the child, between fork and exec: only async-signal-safe calls. `started` closes at the
// exec (or at the exit after a failed one).
[[noreturn]] void exec_child(char* const* argv, char* const* envp, const char* cwd,
                             const char* home, int started) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
    ::sigaction(sig, &dfl, nullptr);
  if (started != kStartedFd) {
    ::dup2(started, kStartedFd);
    ::fcntl(kStartedFd, F_SETFD, FD_CLOEXEC);
  }
  ::close_range(kStartedFd + 1, ~0U, 0);
  if (::chdir(cwd) != 0 && home != nullptr) (void)::chdir(home);
  ::execve(argv[0], argv, envp);
  static constexpr char kFailed[] = "fake-dasko: the program could not be started\r\n";
  (void)::write(STDERR_FILENO, kFailed, sizeof kFailed - 1);
  ::_exit(127);
}

}  // namespace

std::expected<PtyChild, std::string> PtyChild::spawn(const std::vector<std::string>& argv,
                                                     const std::vector<std::string>& environment,
                                                     const std::filesystem::path& cwd,
                                                     std::uint16_t rows, std::uint16_t columns) {
  if (argv.empty()) return std::unexpected(std::string("no program to start"));
  // Everything the child touches is prepared before the fork.
  const auto args = c_strings(argv);
  const auto envp = c_strings(environment);
  const std::string dir = cwd.string();
  const char* home = nullptr;
  for (const auto& entry : environment) {
    if (entry.starts_with("HOME=")) home = entry.c_str() + 5;
  }
  winsize size{};
  size.ws_row = std::max<std::uint16_t>(rows, 1);
  size.ws_col = std::max<std::uint16_t>(columns, 1);
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0)
    return std::unexpected(fmt::format("cannot open a terminal: {}", std::strerror(errno)));
  UniqueFd started_read(started[0]), started_write(started[1]);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0)
    return std::unexpected(fmt::format("cannot open a terminal: {}", std::strerror(errno)));
  if (pid == 0) exec_child(args.data(), envp.data(), dir.c_str(), home, started_write.get());
  UniqueFd owned(master);
  // Until the exec, the child's folder is still this process's: what reads the pane's folder
  // from the system must not see it.
  started_write = UniqueFd();
  char ignored;
  while (::read(started_read.get(), &ignored, 1) < 0 && errno == EINTR) {
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return PtyChild(std::move(owned), pid);
}

PtyChild::PtyChild(PtyChild&& other) noexcept
    : master_(std::move(other.master_)),
      pid_(std::exchange(other.pid_, -1)),
      pending_(std::move(other.pending_)) {}

PtyChild& PtyChild::operator=(PtyChild&& other) noexcept {
  if (this != &other) {
    end();
    master_ = std::move(other.master_);
    pid_ = std::exchange(other.pid_, -1);
    pending_ = std::move(other.pending_);
  }
  return *this;
}

PtyChild::~PtyChild() { end(); }

void PtyChild::end() {
  if (pid_ < 0) return;
  // forkpty made the child a session leader: its process group holds the pane's jobs.
  ::kill(-pid_, SIGHUP);
  ::kill(pid_, SIGHUP);
  master_ = UniqueFd();
  const auto deadline = std::chrono::steady_clock::now() + kHangupGrace;
  while (!poll_exit()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(kReapPoll);
  }
}

void PtyChild::resize(std::uint16_t rows, std::uint16_t columns) {
  winsize size{};
  size.ws_row = std::max<std::uint16_t>(rows, 1);
  size.ws_col = std::max<std::uint16_t>(columns, 1);
  ::ioctl(master_.get(), TIOCSWINSZ, &size);
}

bool PtyChild::read_into(std::string& out) {
  char buffer[64 * 1024];
  // A terminal hands over a few kilobytes a read: taking what is there up to a budget saves a
  // poll round per read, and the budget keeps a flood from starving the other panes and the
  // connections.
  const std::size_t before = out.size();
  while (out.size() - before < kReadBudget) {
    const ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    // EIO: the last process on the terminal closed it; what came before is still the caller's.
    return out.size() > before;
  }
  return true;
}

void PtyChild::write(std::string_view bytes) {
  pending_.append(bytes);
  flush();
}

void PtyChild::flush() {
  while (!pending_.empty()) {
    const ssize_t n = ::write(master_.get(), pending_.data(), pending_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // EAGAIN: the program reads slower than it is typed to; anything else: it is gone, and
      // the hang-up tells the owner soon.
      if (n < 0 && errno != EAGAIN) pending_.clear();
      return;
    }
    pending_.erase(0, static_cast<std::size_t>(n));
  }
}

std::optional<int> PtyChild::poll_exit() {
  if (pid_ < 0) return std::nullopt;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_ || (done < 0 && errno == ECHILD)) {
    pid_ = -1;
    return status;
  }
  return std::nullopt;
}

}  // namespace korvo_testing::fake_dasko::live
