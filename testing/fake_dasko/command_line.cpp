// testing/fake_dasko/command_line.cpp — the verbs of `fake-dasko`: starting the server (in the
// background or the foreground), stopping or deleting a session, and the request proxy that ssh
// runs on the remote side. Process-level work lives here — forking, signals, the pid file — so
// that the serving code stays free of it.
#include "testing/fake_dasko/command_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "korvo_client/discovery.h"
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/gateway.h"
#include "testing/fake_dasko/live/demo_home.h"
#include "testing/fake_dasko/live/live_server.h"
#include "testing/fake_dasko/machines.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/session_server.h"
#include "testing/fake_dasko/unix_listener.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
namespace discovery = korvo_client::discovery;
using korvo_client::UniqueFd;

constexpr std::string_view kUsage =
    "usage: fake-dasko [--session NAME] server start|run\n"
    "       fake-dasko --live [--home DIR | --demo-home DIR] [--session NAME] server start|run\n"
    "       fake-dasko [--session NAME] uhp proxy\n"
    "       fake-dasko [--session NAME] uhp access [--machines] [--control] [--ttl N] "
    "[--no-expiry]\n"
    "       fake-dasko [--live] [--session NAME] remote-client-bridge\n"
    "       fake-dasko [--live] [--session NAME] server stop|status|restart\n"
    "       fake-dasko [--session NAME] ping\n"
    "       fake-dasko machine list [--json] | status ID | add ID --host HOST [--label L]\n"
    "                  [--session S] [--install] [--disabled] [--remote-binary PATH]\n"
    "                  | enable ID [--install] | disable ID | remove ID\n"
    "       fake-dasko session stop|delete NAME\n"
    "       fake-dasko --version";
constexpr std::string_view kPidFileName = "fake-dasko.pid";
constexpr std::string_view kLogFileName = "fake-dasko.log";
// What `server start` sends its caller once the server listens; anything else is a failure text.
constexpr std::string_view kReadyWord = "ready";
// The descriptor the background server reports on (the first after stdin, stdout and stderr).
constexpr int kReportFd = 3;
// `session stop` gives a server this long to clean up and exit.
constexpr std::chrono::seconds kStopWait{3};
constexpr std::chrono::milliseconds kStopPoll{10};

void complain(std::string_view text) { fmt::print(stderr, "{}\n", text); }

std::optional<std::string_view> env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// Everything the server needs, worked out before it leaves the caller's working directory.
// What `--live` and its options ask for; the scripted daemon without `--live`.
struct LiveRequest {
  bool live = false;
  std::optional<fs::path> home;       // the daemon's home, in place of DASKO_HOME
  std::optional<fs::path> demo_home;  // a demo home to make (or reuse) and serve
};

struct ServerPlan {
  fs::path socket;
  fs::path api_socket;
  fs::path pid_file;
  fs::path log_file;
  Script script;
  std::optional<live::LivePlan> live;  // the live daemon's start; the script is unused then
};

// Where the background server tells `server start` how it went; in the foreground, stderr.
class Reporter {
 public:
  explicit Reporter(UniqueFd pipe) : pipe_(std::move(pipe)) {}
  void ready() { send(kReadyWord); }
  void failed(std::string_view reason) { send(reason); }

 private:
  void send(std::string_view text) {
    if (done_) return;
    done_ = true;
    if (pipe_.get() < 0) {
      if (text != kReadyWord) complain(text);
      return;
    }
    while (!text.empty()) {
      const ssize_t n = ::write(pipe_.get(), text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    pipe_ = UniqueFd();  // the caller reads until end of file
  }

  UniqueFd pipe_;
  bool done_ = false;
};

// A file the server made and removes when it ends: the socket, the pid file.
class OwnedFile {
 public:
  explicit OwnedFile(fs::path path) : path_(std::move(path)) {}
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile() { remove(); }
  void remove() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove(path_, ec);
    path_.clear();
  }

 private:
  fs::path path_;
};

std::optional<pid_t> read_pid(const fs::path& file) {
  std::ifstream in(file);
  long long pid = 0;
  if (!(in >> pid) || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return static_cast<pid_t>(pid);
}

std::expected<void, std::string> write_pid(const fs::path& file) {
  UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const std::string text = fmt::format("{}\n", ::getpid());
  if (fd.get() < 0 ||
      ::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    return std::unexpected(
        fmt::format("cannot write the pid file {}: {}", file.string(), std::strerror(errno)));
  }
  return {};
}

// The program a process runs, as the kernel names it; a binary replaced by a rebuild keeps
// running under its old name with " (deleted)" after it.
std::optional<fs::path> executable_of(const fs::path& proc_link) {
  std::error_code ec;
  fs::path target = fs::read_symlink(proc_link, ec);
  if (ec) return std::nullopt;
  std::string text = target.string();
  constexpr std::string_view kDeleted = " (deleted)";
  if (text.ends_with(kDeleted)) text.resize(text.size() - kDeleted.size());
  return fs::path(text);
}

// A pid file may outlive its server, and the number may since belong to someone else's process:
// only a live process of this very program is ever signalled. A zombie has no executable link,
// so it counts as gone.
bool runs_this_program(pid_t pid) {
  const auto theirs = executable_of(fmt::format("/proc/{}/exe", pid));
  const auto ours = executable_of("/proc/self/exe");
  return theirs && ours && *theirs == *ours;
}

// Blocks SIGTERM and SIGINT in this thread (and every thread it starts) and returns a signalfd
// that reads them, so that the server ends through its normal clean-up.
UniqueFd termination_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return UniqueFd(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
}

// Waits until one of `fds` is readable or `timeout` passes (-1: no limit); true when one was.
bool wait_readable(std::initializer_list<int> fds, int timeout_ms) {
  std::vector<pollfd> polled;
  for (int fd : fds) polled.push_back({fd, POLLIN, 0});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int left = timeout_ms;
    if (timeout_ms >= 0) {
      left = static_cast<int>(std::max<std::int64_t>(
          0,
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count()));
    }
    const int ready = ::poll(polled.data(), polled.size(), left);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

// The server itself: binds, writes the pid file, reports, serves until SIGTERM, SIGINT or a
// script's exit step, then removes its socket and pid file.
int run_server(const ServerPlan& plan, Reporter reporter) {
  const UniqueFd signals = termination_signals();
  auto log = EventLog::open(plan.log_file);
  if (!log) {
    reporter.failed(log.error());
    return 1;
  }
  const StopSignal stop;
  if (signals.get() < 0 || !stop.valid()) {
    reporter.failed("cannot watch for signals");
    return 1;
  }

  std::optional<OwnedFile> pid_file;
  auto make_pid_file = [&]() -> bool {
    if (auto written = write_pid(plan.pid_file); !written) {
      log->line("error " + written.error());
      reporter.failed(written.error());
      return false;
    }
    pid_file.emplace(plan.pid_file);
    return true;
  };

  // A slow daemon: the start command returns at once, the socket comes later.
  if (plan.script.start.kind == StartBehaviour::Kind::BindDelay) {
    if (!make_pid_file()) return 1;
    reporter.ready();
    if (wait_readable({signals.get()}, static_cast<int>(plan.script.start.delay.count()))) {
      return 0;
    }
  }

  auto listener = listen_unix(plan.socket);
  if (!listener) {
    log->line("error " + listener.error());
    reporter.failed(listener.error());
    return 1;
  }
  OwnedFile socket_file(plan.socket);
  auto api_listener = listen_unix(plan.api_socket);
  if (!api_listener) {
    log->line("error " + api_listener.error());
    reporter.failed(api_listener.error());
    return 1;
  }
  OwnedFile api_socket_file(plan.api_socket);
  if (!pid_file && !make_pid_file()) return 1;
  if (plan.live) {
    auto servers =
        live::LiveServers::start(*std::move(listener), *std::move(api_listener), *plan.live, *log);
    if (!servers) {
      log->line("error " + servers.error());
      reporter.failed(servers.error());
      return 1;
    }
    log->line(fmt::format("live listening {}", plan.socket.string()));
    log->line(fmt::format("live listening {}", plan.api_socket.string()));
    reporter.ready();
    wait_readable({signals.get(), stop.fd()}, -1);
    socket_file.remove();
    api_socket_file.remove();
    pid_file.reset();
    servers->reset();
    log->line("stopped");
    return 0;
  }
  auto api_server = serve_api(*std::move(api_listener), scripted_responder(plan.script.api), *log);
  if (!api_server) {
    log->line("error " + api_server.error());
    reporter.failed(api_server.error());
    return 1;
  }
  auto server = serve_script(*std::move(listener), plan.script, *log, stop);
  if (!server) {
    log->line("error " + server.error());
    reporter.failed(server.error());
    return 1;
  }
  log->line(fmt::format("listening {}", plan.socket.string()));
  log->line(fmt::format("listening {}", plan.api_socket.string()));
  reporter.ready();

  wait_readable({signals.get(), stop.fd()}, -1);
  // Gone from the file system first, so nobody new connects while the connections end.
  socket_file.remove();
  api_socket_file.remove();
  pid_file.reset();
  server->reset();
  api_server->reset();
  log->line("stopped");
  return 0;
}

// Closes every descriptor from `first` on.
void close_from(int first) {
  if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  const long max = ::sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (max > 0 ? max : 1024); ++fd) ::close(static_cast<int>(fd));
}

// Runs in the grandchild of `server start`: a new session without a terminal, "/" as working
// directory, /dev/null as stdin, stdout and stderr, and no inherited descriptor but the report
// pipe. Never returns.
[[noreturn]] void become_daemon(const ServerPlan& plan, int report_fd) {
  // Moved above the standard descriptors first: the caller may have run us with one closed.
  const int report = ::fcntl(report_fd, F_DUPFD, kReportFd);
  if (report < 0 || ::chdir("/") != 0) _exit(1);
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) _exit(1);
  for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
  if (report != kReportFd && ::dup2(report, kReportFd) < 0) _exit(1);
  close_from(kReportFd + 1);
  ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
  _exit(run_server(plan, Reporter(UniqueFd(kReportFd))));
}

int start_in_background(const ServerPlan& plan) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    complain(fmt::format("cannot make a pipe: {}", std::strerror(errno)));
    return 1;
  }
  UniqueFd read_end(ends[0]);
  const int write_end = ends[1];
  const pid_t child = ::fork();
  if (child < 0) {
    complain(fmt::format("cannot fork: {}", std::strerror(errno)));
    ::close(write_end);
    return 1;
  }
  if (child == 0) {
    // A new session, then a second fork, so the server is no session leader and can never
    // acquire a controlling terminal.
    if (::setsid() < 0) _exit(1);
    const pid_t grandchild = ::fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    become_daemon(plan, write_end);
  }
  ::close(write_end);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  std::string report;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  if (report == kReadyWord) return 0;
  complain(report.empty() ? "the server exited before it was ready" : report);
  return 1;
}

// Points the daemon's home (and, for a demo, the panes' HOME) where the live options say, making
// the demo home first; then works out the live daemon's start. Before any thread is started:
// it sets the process environment.
std::expected<live::LivePlan, std::string> prepare_live(const LiveRequest& request,
                                                        const std::string& served) {
  fs::path home = env("HOME").value_or("/");
  if (request.demo_home) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    auto demo = live::make_demo_home(*request.demo_home, served, self.parent_path() / "demo-agent");
    if (!demo) return std::unexpected(demo.error());
    ::setenv("DASKO_HOME", demo->daemon_home().c_str(), 1);
    ::setenv("HOME", demo->home().c_str(), 1);
    home = demo->home();
  } else if (request.home) {
    std::error_code ec;
    ::setenv("DASKO_HOME", fs::absolute(*request.home, ec).c_str(), 1);
  }
  std::error_code ec;
  return live::plan_live(served, fs::absolute(discovery::config_dir(), ec),
                         fs::absolute(discovery::session_dir_for(served), ec), home);
}

int serve(std::span<const std::string> args, const std::optional<std::string>& session,
          bool background, const LiveRequest& live = {}) {
  if (session) {
    if (auto valid = discovery::validate_session(*session); !valid) {
      complain(valid.error().message());
      return 2;
    }
  }
  const std::string served = session.value_or("default");
  std::optional<live::LivePlan> live_plan;
  if (live.live) {
    auto prepared = prepare_live(live, served);
    if (!prepared) {
      complain(prepared.error());
      return 1;
    }
    live_plan = *std::move(prepared);
  }
  const fs::path home = discovery::config_dir();
  std::error_code ec;
  const fs::path session_dir = fs::absolute(discovery::session_dir_for(session), ec);
  if (!ec) fs::create_directories(session_dir, ec);
  if (ec) {
    complain(fmt::format("cannot create the session directory {}: {}",
                         discovery::session_dir_for(session).string(), ec.message()));
    return 1;
  }

  ServerPlan plan;
  // The socket path is worked out from the home as given, exactly as the client does, since a
  // long path is shortened by a hash of its text; only then is it made absolute.
  plan.socket = fs::absolute(discovery::client_socket_path_under(home, session), ec);
  plan.api_socket = fs::absolute(discovery::api_socket_path_for(session), ec);
  plan.pid_file = session_dir / kPidFileName;
  const auto log_override = env("FAKE_DASKO_LOG");
  plan.log_file = log_override && !log_override->empty() ? fs::absolute(*log_override, ec)
                                                         : session_dir / kLogFileName;
  {
    auto log = EventLog::open(plan.log_file);
    if (!log) {
      complain(log.error());
      return 1;
    }
    log->line(start_line(args, env("DASKO_HOME"), env("DASKO_SESSION"), env("COLORTERM")));
  }

  plan.live = std::move(live_plan);
  const auto script_file = env("FAKE_DASKO_SCRIPT");
  auto script = script_file && !script_file->empty()
                    ? load_script(*script_file, served)
                    : std::expected<Script, std::string>(demo_script(served));
  if (!script) {
    complain(script.error());
    return 1;
  }
  plan.script = *std::move(script);

  switch (plan.script.start.kind) {
    case StartBehaviour::Kind::Fail:
      complain(plan.script.start.message);
      return 1;
    case StartBehaviour::Kind::ExitWithoutSocket:
      return 0;
    case StartBehaviour::Kind::Serve:
    case StartBehaviour::Kind::BindDelay:
      break;
  }
  return background ? start_in_background(plan) : run_server(plan, Reporter(UniqueFd()));
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The request line from standard input, without its line feed; read a byte at a time so that
// nothing after it is taken. None when it is over the server's limit or the read fails.
std::optional<std::string> read_stdin_line() {
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0 || c == '\n') return line;
    if (line.size() == kMaxRequestLine) return std::nullopt;
    line += c;
  }
}

// The daemon's request proxy: one request line from stdin to the session's API socket, and every
// byte of the answer back to stdout until the server closes.
int uhp_proxy(const std::optional<std::string>& session) {
  if (session) {
    if (auto valid = discovery::validate_session(*session); !valid) {
      complain(valid.error().message());
      return 2;
    }
  }
  // Read before connecting: a client whose request was taken in full reads the reason for a
  // failure on stderr, instead of failing its write.
  const auto line = read_stdin_line();
  if (!line) {
    complain(fmt::format("no request line of at most {} bytes on standard input", kMaxRequestLine));
    return 1;
  }
  const std::string name = session.value_or("default");
  const fs::path path = discovery::api_socket_path_for(session);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof addr.sun_path) {
    complain(fmt::format("socket path too long: {}", path.string()));
    return 1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0 ||
      ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR) {
      complain(fmt::format("no Dasko server for session {}", name));
    } else {
      complain(fmt::format("cannot connect to {}: {}", path.string(), std::strerror(errno)));
    }
    return 1;
  }
  // A peer that goes away ends the proxy with EPIPE instead of a signal.
  ::signal(SIGPIPE, SIG_IGN);
  if (!write_all(fd.get(), *line + "\n")) {
    complain(fmt::format("cannot send the request: {}", std::strerror(errno)));
    return 1;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? 0 : 1;
    if (!write_all(STDOUT_FILENO, std::string_view(buffer, static_cast<std::size_t>(n)))) return 1;
  }
}

// Connects to the Unix socket at `path`; an invalid descriptor with errno set when that fails.
UniqueFd connect_unix(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return UniqueFd();
  }
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0 ||
      ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return UniqueFd();
  }
  return fd;
}

// The daemon's client bridge, as ssh runs it on a remote machine: the session's client socket
// joined to standard input and output, byte for byte, until the server closes. Starts the
// session's server first when none listens, as the real bridge does for a window that attaches.
int remote_client_bridge(std::span<const std::string> args,
                         const std::optional<std::string>& session, const LiveRequest& live) {
  if (session) {
    if (auto valid = discovery::validate_session(*session); !valid) {
      complain(valid.error().message());
      return 2;
    }
  }
  const fs::path path = discovery::client_socket_path_under(discovery::config_dir(), session);
  UniqueFd fd = connect_unix(path);
  if (fd.get() < 0) {
    if (errno != ENOENT && errno != ECONNREFUSED) {
      complain(fmt::format("cannot connect to {}: {}", path.string(), std::strerror(errno)));
      return 1;
    }
    if (const int started = serve(args, session, true, live); started != 0) return started;
    fd = connect_unix(path);
    if (fd.get() < 0) {
      complain(fmt::format("cannot connect to {}: {}", path.string(), std::strerror(errno)));
      return 1;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  // Under the stand-in ssh the bridge is the child of a shell; when the client kills that "ssh",
  // the bridge must end with it, as a real remote command does when its connection drops.
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  if (::getppid() == 1) return 0;
  bool input_open = true;
  char buffer[8192];
  for (;;) {
    pollfd polled[2] = {{fd.get(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(polled, input_open ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (polled[0].revents != 0) {
      const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n == 0 ? 0 : 1;
      if (!write_all(STDOUT_FILENO, std::string_view(buffer, static_cast<std::size_t>(n)))) {
        return 1;
      }
    }
    if (input_open && polled[1].revents != 0) {
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || !write_all(fd.get(), std::string_view(buffer, static_cast<std::size_t>(n)))) {
        // The client is gone: tell the server, and keep passing on what it still says.
        input_open = false;
        ::shutdown(fd.get(), SHUT_WR);
      }
    }
  }
}

// The daemon's gateway: `uhp access` and its options, in any order.
int uhp_access(const std::optional<std::string>& session, std::span<const std::string> words) {
  GatewayOptions options;
  options.session = session;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--machines") {
      options.machines = true;
    } else if (words[i] == "--control") {
      options.control = true;
    } else if (words[i] == "--no-expiry") {
      options.no_expiry = true;
    } else if (words[i] == "--ttl" && i + 1 < words.size()) {
      const std::string& value = words[++i];
      std::uint32_t ttl = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ttl);
      if (ec != std::errc() || end != value.data() + value.size() || ttl < 1 || ttl > 86400) {
        complain("--ttl takes 1..=86400 seconds");
        return 2;
      }
      options.ttl = ttl;
    } else {
      complain(kUsage);
      return 2;
    }
  }
  return run_gateway(options);
}

int stop_session(std::string_view name, bool remove) {
  if (auto valid = discovery::validate_session(name); !valid) {
    complain(valid.error().message());
    return 2;
  }
  // "default" is the session that lives in the home itself.
  const fs::path dir = discovery::session_dir_for(
      name == "default" ? std::nullopt : std::optional<std::string>(name));
  const auto pid = read_pid(dir / kPidFileName);
  if (pid && runs_this_program(*pid)) {
    ::kill(*pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopWait;
    while (runs_this_program(*pid)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        complain(fmt::format("the server of session {} did not stop within {} seconds", name,
                             kStopWait.count()));
        return 1;
      }
      std::this_thread::sleep_for(kStopPoll);
    }
  } else if (!remove) {
    complain(fmt::format("no server is running for session {}", name));
    return 1;
  }
  if (remove) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (ec) {
      complain(fmt::format("cannot remove {}: {}", dir.string(), ec.message()));
      return 1;
    }
  }
  return 0;
}

// `server status`: whether a server listens on the session's client socket. The words of the
// answer name the socket, so that a client can clear a stale one.
int server_status(const std::optional<std::string>& session) {
  const fs::path path =
      fs::absolute(discovery::client_socket_path_under(discovery::config_dir(), session));
  if (connect_unix(path).get() >= 0) {
    fmt::print("running: {}\n", path.string());
    return 0;
  }
  fmt::print("not running: nothing listens on {}\n", path.string());
  return 1;
}

// `ping`: the daemon answers with its version, and whether the session's server runs.
int ping(const std::optional<std::string>& session) {
  const fs::path path = discovery::client_socket_path_under(discovery::config_dir(), session);
  const bool running = connect_unix(path).get() >= 0;
  fmt::print("{{\"version\":\"{}\",\"server\":\"{}\"}}\n", kDaemonVersion,
             running ? "running" : "stopped");
  return 0;
}

}  // namespace

int run_command_line(std::span<const std::string> args) {
  std::optional<std::string> session;
  LiveRequest live;
  std::span<const std::string> rest = args;
  // The options before the verb, in any order.
  for (;;) {
    if (rest.size() >= 2 && rest[0] == "--session") {
      session = rest[1];
      rest = rest.subspan(2);
    } else if (!rest.empty() && rest[0] == "--live") {
      live.live = true;
      rest = rest.subspan(1);
    } else if (rest.size() >= 2 && rest[0] == "--home") {
      live.home = fs::path(rest[1]);
      rest = rest.subspan(2);
    } else if (rest.size() >= 2 && rest[0] == "--demo-home") {
      live.demo_home = fs::path(rest[1]);
      rest = rest.subspan(2);
    } else {
      break;
    }
  }
  const bool live_options = live.home || live.demo_home;
  if ((live_options && !live.live) || (live.home && live.demo_home)) {
    complain(kUsage);
    return 2;
  }
  if (session) {
    if (auto valid = discovery::validate_session(*session); !valid) {
      complain(valid.error().message());
      return 2;
    }
  }
  // Every verb works in the home given; `--live` only changes what a started server is.
  if (live.home) {
    std::error_code ec;
    ::setenv("DASKO_HOME", fs::absolute(*live.home, ec).c_str(), 1);
  }
  if (rest.size() == 2 && rest[0] == "server" && (rest[1] == "start" || rest[1] == "run")) {
    return serve(args, session, rest[1] == "start", live);
  }
  if (rest.size() == 1 && rest[0] == "--version") {
    fmt::print("fake-dasko {}\n", kDaemonVersion);
    return 0;
  }
  if (rest.size() == 1 && rest[0] == "ping") return ping(session);
  if (rest.size() == 2 && rest[0] == "server" && rest[1] == "status") {
    return server_status(session);
  }
  if (rest.size() == 2 && rest[0] == "server" && (rest[1] == "stop" || rest[1] == "restart")) {
    const std::string name = session.value_or("default");
    const bool running = server_status(session) == 0;
    if (running) {
      if (const int stopped = stop_session(name, false); stopped != 0) return stopped;
    } else if (rest[1] == "stop") {
      return 1;
    }
    if (rest[1] == "stop") return 0;
    const std::vector<std::string> start{"server", "start"};
    return serve(start, session, true, live);
  }
  if (!rest.empty() && rest[0] == "machine") {
    const int done = run_machine_command(rest.subspan(1));
    if (done == 2) complain(kUsage);
    return done;
  }
  if (rest.size() == 2 && rest[0] == "uhp" && rest[1] == "proxy") return uhp_proxy(session);
  if (rest.size() == 1 && rest[0] == "remote-client-bridge") {
    return remote_client_bridge(args, session, live);
  }
  if (rest.size() >= 2 && rest[0] == "uhp" && rest[1] == "access") {
    return uhp_access(session, rest.subspan(2));
  }
  if (!session && rest.size() == 3 && rest[0] == "session" &&
      (rest[1] == "stop" || rest[1] == "delete")) {
    return stop_session(rest[2], rest[1] == "delete");
  }
  complain(kUsage);
  return 2;
}

}  // namespace korvo_testing::fake_dasko
