// korvo_client/github/run.cpp — the script, the child with its pipes, the output readers and the
// polling wait under the time limit.
#include "korvo_client/github/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <thread>

#include "korvo_client/command.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/sigpipe_block.h"
#include "korvo_client/internal/spawn_group.h"
#include "korvo_client/io_error.h"
#include "korvo_client/netlog.h"
#include "korvo_client/transport.h"
#include "korvo_client/unicode.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::github {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kPreamble =
    "PATH=\"$PATH:/opt/homebrew/bin:/usr/local/bin:/usr/bin:$HOME/.local/bin:"
    "$HOME/.local/share/mise/shims:$HOME/.cargo/bin\"\n"
    "export PATH GH_PROMPT_DISABLED=1 GH_NO_UPDATE_NOTIFIER=1 GH_PAGER=cat PAGER=cat NO_COLOR=1 "
    "GIT_TERMINAL_PROMPT=0\n";

std::string system_text(int error) { return IoError::from_errno(error).message(); }

struct GhPipe {
  UniqueFd read;
  UniqueFd write;
};

std::expected<GhPipe, std::string> open_gh_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return std::unexpected("couldn't reach the host: " + system_text(errno));
  }
  return GhPipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// One output pipe drained on a thread of its own, which owns the descriptor. The thread reads to
// the end of the pipe, or stops early when the run gives up and closes the write end of `stop`:
// a process that left the child's group could otherwise hold the pipe, and the thread, for ever.
class OutputReader {
 public:
  OutputReader(UniqueFd fd, UniqueFd stop) {
    std::promise<std::string> promise;
    text_ = promise.get_future();
    thread_ = std::thread(
        [fd = std::move(fd), stop = std::move(stop), promise = std::move(promise)]() mutable {
          promise.set_value(unicode::from_utf8_lossy(drain(fd.get(), stop.get())));
        });
  }
  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;
  // A run that leaves without the text (time limit, failed wait) has already closed `stop`; the
  // thread then ends on its own, so it is let go rather than waited for.
  ~OutputReader() {
    if (thread_.joinable()) thread_.detach();
  }

  // Waits for the end of the pipe; empty text when the reader ended abnormally.
  std::string text() {
    thread_.join();
    try {
      return text_.get();
    } catch (...) {
      return {};
    }
  }

 private:
  static std::string drain(int fd, int stop) {
    std::string bytes;
    char block[16384];
    pollfd fds[2] = {{.fd = fd, .events = POLLIN, .revents = 0},
                     {.fd = stop, .events = POLLIN, .revents = 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[1].revents != 0) break;  // the run gave up
      const ssize_t got = ::read(fd, block, sizeof block);
      if (got > 0) {
        bytes.append(block, static_cast<std::size_t>(got));
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // the end, or a read error: what was read stands
      }
    }
    return bytes;
  }

  std::future<std::string> text_;
  std::thread thread_;
};

// The started child, which leads a process group of its own: the group is killed and the child
// reaped when the run leaves before the child has ended on its own, so nothing gh started for the
// request (a credential helper, git) outlives it.
class GhChild {
 public:
  explicit GhChild(pid_t pid) : pid_(pid) {}
  GhChild(const GhChild&) = delete;
  GhChild& operator=(const GhChild&) = delete;
  ~GhChild() { kill_and_reap(); }

  // The wait status once it has ended; nullopt while it runs; an errno when asking fails.
  std::expected<std::optional<int>, int> poll() {
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r < 0) return std::unexpected(errno);
    if (r == 0) return std::nullopt;
    pid_ = -1;
    return status;
  }

  void kill_and_reap() {
    if (pid_ <= 0) return;  // a pid of 0 or -1 would signal our own group or init
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

std::string netlog_detail(const std::vector<std::string>& args) {
  std::string detail;
  for (std::size_t i = 0; i < args.size() && i < 2; ++i) {
    if (i > 0) detail += ' ';
    detail += args[i];
  }
  return detail;
}

}  // namespace

std::string command_script(std::string_view dir, std::string_view program,
                           const std::vector<std::string>& args) {
  std::string script(kPreamble);
  const std::string_view folder = unicode::trim_white_space(dir);
  if (!folder.empty()) {
    script += "dir=" + git::shell_quote(folder) + "\n";
    script += "case $dir in \"~\") dir=$HOME;; \"~/\"*) dir=$HOME/${dir#\"~/\"};; esac\n";
    script += "cd -- \"$dir\" 2>/dev/null || { echo \"no such directory: $dir\" >&2; exit 66; }\n";
  }
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wstringop-overflow for a literal
  // put before a temporary string.
  script += "exec ";
  script += git::shell_quote(program);
  for (const auto& arg : args) {
    script += ' ';
    script += git::shell_quote(arg);
  }
  return script;
}

std::expected<GhOutput, std::string> run_command(const GhContext& context, std::uint64_t seconds,
                                                 std::string_view program,
                                                 const std::vector<std::string>& args,
                                                 std::optional<std::string_view> input) {
  const std::string script = command_script(context.dir, program, args);
  const Command command = context.target ? context.target->shell_multiplexed(script)
                                         : Command("/bin/sh").arg("-c").arg(script);

  UniqueFd child_stdin;
  UniqueFd to_child;
  if (input) {
    auto in = open_gh_pipe();
    if (!in) return std::unexpected(in.error());
    child_stdin = std::move(in->read);
    to_child = std::move(in->write);
  } else {
    child_stdin = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (child_stdin.get() < 0) {
      return std::unexpected("couldn't reach the host: " + system_text(errno));
    }
  }
  auto out = open_gh_pipe();
  if (!out) return std::unexpected(out.error());
  auto err = open_gh_pipe();
  if (!err) return std::unexpected(err.error());
  // The readers' second end: closing its write end tells them the run has given up.
  auto stop = open_gh_pipe();
  if (!stop) return std::unexpected(stop.error());
  UniqueFd stop_for_stdout(::fcntl(stop->read.get(), F_DUPFD_CLOEXEC, 0));
  if (stop_for_stdout.get() < 0) {
    return std::unexpected("couldn't reach the host: " + system_text(errno));
  }

  korvo_client::internal::SigpipeBlock no_sigpipe;
  const auto started = Clock::now();
  auto pid = transport::internal::spawn_group_leader(
      transport::internal::exec_image(command),
      {child_stdin.get(), out->write.get(), err->write.get()});
  if (!pid) return std::unexpected("couldn't reach the host: " + pid.error().message());
  GhChild child(*pid);
  child_stdin = UniqueFd();
  out->write = UniqueFd();
  err->write = UniqueFd();

  // The readers start before the input is written, and the input is written between polls, so
  // that a child that prints before it reads, or never reads, cannot hold the run past its limit.
  OutputReader stdout_reader(std::move(out->read), std::move(stop_for_stdout));
  OutputReader stderr_reader(std::move(err->read), std::move(stop->read));
  std::string_view pending = input.value_or("");
  if (to_child.get() >= 0) ::fcntl(to_child.get(), F_SETFL, O_NONBLOCK);
  if (to_child.get() >= 0 && pending.empty()) to_child = UniqueFd();

  const auto deadline = started + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    const auto ended = child.poll();
    if (!ended) return std::unexpected("couldn't wait for gh: " + system_text(ended.error()));
    if (*ended) {
      status = **ended;
      break;
    }
    if (Clock::now() >= deadline) {
      child.kill_and_reap();
      stop->write = UniqueFd();
      return std::unexpected(std::string(kTimedOut));
    }
    if (to_child.get() >= 0) {
      pollfd writable{.fd = to_child.get(), .events = POLLOUT, .revents = 0};
      if (::poll(&writable, 1, static_cast<int>(kPollInterval.count())) > 0) {
        const ssize_t put = ::write(to_child.get(), pending.data(), pending.size());
        if (put > 0) {
          pending.remove_prefix(static_cast<std::size_t>(put));
        } else if (put == 0 || (errno != EINTR && errno != EAGAIN)) {
          pending = {};  // it stopped reading; its exit status tells the rest
        }
        if (pending.empty()) to_child = UniqueFd();
      }
    } else {
      std::this_thread::sleep_for(kPollInterval);
    }
  }

  if (program == "gh") {
    netlog::record(netlog::Kind::GitHub,
                   context.target ? context.target->destination : std::string("local"),
                   netlog_detail(args), started, status == 0);
  }
  GhOutput output;
  output.stdout_text = stdout_reader.text();
  output.stderr_text = stderr_reader.text();
  if (WIFEXITED(status)) output.code = WEXITSTATUS(status);
  return output;
}

}  // namespace korvo_client::github
