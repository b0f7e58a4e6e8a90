// korvo_client/ports.cpp — listing a host's listening ports, stopping the process behind one,
// choosing a free local port, and the ssh forwards.
#include "korvo_client/ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "korvo_client/child_process.h"
#include "korvo_client/internal/child_guard.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::ports {

struct ForwardErrors {
  std::mutex mu;
  std::string text;  // guarded by mu
};

namespace {

// One run reports the lister, its raw output, a marker, and one ps line for every pid found.
constexpr std::string_view kListingScript =
    "PATH=\"$PATH:/usr/sbin:/sbin:/usr/local/bin:/opt/homebrew/bin\"\n"
    "if command -v lsof >/dev/null 2>&1; then\n"
    "  echo lsof\n"
    "  out=$(lsof -nP -iTCP -sTCP:LISTEN -Fpcn 2>/dev/null)\n"
    "  pids=$(printf '%s\\n' \"$out\" | sed -n 's/^p//p' | sort -un | paste -sd, -)\n"
    "elif command -v ss >/dev/null 2>&1; then\n"
    "  echo ss\n"
    "  out=$(ss -ltnpH 2>/dev/null)\n"
    "  pids=$(printf '%s\\n' \"$out\" | grep -o 'pid=[0-9]*' | cut -d= -f2 | sort -un | paste -sd, "
    "-)\n"
    "else\n"
    "  echo none\n"
    "  exit 0\n"
    "fi\n"
    "printf '%s\\n' \"$out\"\n"
    "echo --ps--\n"
    "[ -n \"$pids\" ] && ps -ww -o pid= -o args= -p \"$pids\" 2>/dev/null\n"
    "exit 0";

constexpr auto kConnectWait = std::chrono::milliseconds(200);
// ssh binds the local end only after it has logged in; a slow login still fits.
constexpr auto kOpenTimeout = std::chrono::seconds(15);
constexpr auto kOpenPoll = std::chrono::milliseconds(50);
// A port that ssh failed to bind is held by someone else; ssh then exits within this time.
constexpr auto kOpenGrace = std::chrono::milliseconds(200);
constexpr std::size_t kErrorChunk = 512;
constexpr std::size_t kErrorCap = 4096;

std::string_view trim(std::string_view text) { return internal::trim_white_space(text); }

template <class T>
std::optional<T> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Calls `each` with every line of `text`, a carriage return before the line feed dropped.
template <class F>
void for_each_line(std::string_view text, F&& each) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
  }
}

std::vector<ListeningPort> parse_lsof(std::string_view section) {
  std::vector<ListeningPort> found;
  std::optional<std::uint32_t> pid;
  std::string process;
  for_each_line(section, [&](std::string_view line) {
    if (line.empty()) return;
    const std::string_view value = line.substr(1);
    switch (line.front()) {
      case 'p':
        pid = parse_unsigned<std::uint32_t>(value);
        process.clear();
        break;
      case 'c': {
        process.assign(value);
        for (std::size_t at = 0; (at = process.find("\\x20", at)) != std::string::npos;) {
          process.replace(at, 4, " ");
          ++at;
        }
        break;
      }
      case 'n':
        if (auto port = listening_port(value, process, pid)) found.push_back(std::move(*port));
        break;
      default:
        break;
    }
  });
  return found;
}

bool is_address_char(char c) {
  return c == ':' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

UniqueFd tcp_socket(int family) {
  return UniqueFd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

// A listener on 127.0.0.1:`port` (0: any), as a program that wants the port would make it.
UniqueFd bind_loopback(std::uint16_t port) {
  UniqueFd fd = tcp_socket(AF_INET);
  if (fd.get() < 0) return fd;
  const int on = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd.get(), 1) != 0) {
    return UniqueFd();
  }
  return fd;
}

// Whether something accepts a connection at `addr` within kConnectWait.
bool answers(const sockaddr* addr, socklen_t length) {
  UniqueFd fd = tcp_socket(addr->sa_family);
  if (fd.get() < 0) return false;
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
  if (::connect(fd.get(), addr, length) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd watch{.fd = fd.get(), .events = POLLOUT, .revents = 0};
  if (::poll(&watch, 1, static_cast<int>(kConnectWait.count())) != 1) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// Gathers what ssh writes to its standard error until the pipe ends.
void collect_errors(UniqueFd pipe, std::shared_ptr<ForwardErrors> errors) {
  std::array<char, kErrorChunk> chunk;
  for (;;) {
    const ssize_t n = ::read(pipe.get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    std::scoped_lock lock(errors->mu);
    if (errors->text.size() < kErrorCap) {
      errors->text +=
          internal::from_utf8_lossy(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    }
  }
}

// "exit status: 255" or "signal: 9 (SIGKILL)".
std::string status_words(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* name = ::sigabbrev_np(sig);
    return name ? fmt::format("signal: {} (SIG{})", sig, name) : fmt::format("signal: {}", sig);
  }
  return fmt::format("exit status: {}", WEXITSTATUS(status));
}

}  // namespace

std::optional<ListeningPort> listening_port(std::string_view address, std::string_view process,
                                            std::optional<std::uint32_t> pid) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto port = parse_unsigned<std::uint16_t>(address.substr(colon + 1));
  if (!port || *port == 0) return std::nullopt;
  std::string_view host = address.substr(0, colon);
  static constexpr std::array<std::string_view, 7> kLocal = {"*",     "::",      "::1",      "[::]",
                                                             "[::1]", "0.0.0.0", "127.0.0.1"};
  std::string shown;
  if (std::find(kLocal.begin(), kLocal.end(), host) != kLocal.end()) {
    shown = "localhost";
  } else {
    while (!host.empty() && host.front() == '[') host.remove_prefix(1);
    while (!host.empty() && host.back() == ']') host.remove_suffix(1);
    if (host.empty() || !std::all_of(host.begin(), host.end(), is_address_char)) {
      return std::nullopt;
    }
    shown =
        host.find(':') != std::string_view::npos ? fmt::format("[{}]", host) : std::string(host);
  }
  return ListeningPort{.process = std::string(process),
                       .command = {},
                       .host = std::move(shown),
                       .pid = pid,
                       .port = *port};
}

std::optional<ListeningPort> parse_ss_line(std::string_view line) {
  std::vector<std::string_view> columns;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) columns.push_back(line.substr(start, i - start));
  }
  if (columns.size() < 4) return std::nullopt;
  const auto users = std::find_if(columns.begin(), columns.end(),
                                  [](std::string_view c) { return c.substr(0, 6) == "users:"; });
  if (users == columns.end()) return std::nullopt;
  const std::string_view column = *users;
  const std::string_view rest = column.substr(6);
  if (rest.size() < 3 || rest.substr(0, 3) != "((\"") return std::nullopt;
  const std::string_view named = rest.substr(3);
  const std::string_view process = named.substr(0, named.find('"'));

  std::optional<std::uint32_t> pid;
  if (const std::size_t at = column.find("pid="); at != std::string_view::npos) {
    const std::string_view after = column.substr(at + 4);
    const std::size_t digits = std::min(after.find_first_not_of("0123456789"), after.size());
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(after.data(), after.data() + digits, value);
    if (digits > 0 && error == std::errc()) pid = value;
  }
  return listening_port(columns[3], process, pid);
}

std::unordered_map<std::uint32_t, std::string> index_output_lines(std::string_view section) {
  std::unordered_map<std::uint32_t, std::string> commands;
  for_each_line(section, [&](std::string_view raw) {
    const std::string_view line = trim(raw);
    const std::size_t space = line.find_first_of(" \t");
    const auto pid = parse_unsigned<std::uint32_t>(line.substr(0, space));
    if (!pid || line.front() == '+') return;
    commands[*pid] =
        space == std::string_view::npos ? std::string() : std::string(trim(line.substr(space)));
  });
  return commands;
}

std::expected<std::vector<ListeningPort>, std::string> parse_listing(std::string_view output) {
  const std::size_t nl = output.find('\n');
  const std::string_view lister = trim(output.substr(0, nl));
  const std::string_view rest =
      nl == std::string_view::npos ? std::string_view() : output.substr(nl + 1);
  const std::size_t marker = rest.find("--ps--");
  const std::string_view listing = rest.substr(0, marker);
  const std::string_view ps =
      marker == std::string_view::npos ? std::string_view() : rest.substr(marker + 6);

  std::vector<ListeningPort> found;
  if (lister == "lsof") {
    found = parse_lsof(listing);
  } else if (lister == "ss") {
    for_each_line(listing, [&](std::string_view line) {
      if (auto port = parse_ss_line(line)) found.push_back(std::move(*port));
    });
  } else {
    return std::unexpected("the host has neither lsof nor ss to list ports");
  }
  const auto commands = index_output_lines(ps);
  for (auto& port : found) {
    if (!port.pid) continue;
    if (auto it = commands.find(*port.pid); it != commands.end()) port.command = it->second;
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const ListeningPort& a, const ListeningPort& b) { return a.port < b.port; });
  found.erase(
      std::unique(found.begin(), found.end(),
                  [](const ListeningPort& a, const ListeningPort& b) { return a.port == b.port; }),
      found.end());
  return found;
}

std::expected<std::vector<ListeningPort>, std::string> list_ports(
    const transport::SshTarget* host) {
  const Command command = host == nullptr
                              ? Command("/bin/sh").arg("-c").arg(std::string(kListingScript))
                              : host->shell_multiplexed(kListingScript);
  auto done = child_process::run(command, 16 << 20);
  if (!done) return std::unexpected("couldn't reach the host: " + done.error().message());
  if (!done->success()) {
    const std::string said = done->stderr_text();
    return std::unexpected(said.empty() ? std::string("couldn't list the host's ports") : said);
  }
  return parse_listing(internal::from_utf8_lossy(done->stdout_bytes));
}

std::expected<void, std::string> kill_process(const transport::SshTarget* host, std::uint32_t pid,
                                              std::uint16_t port) {
  // The pid is signalled only while it still holds the port: a reused pid is left alone.
  const std::string script = fmt::format(
      "PATH=\"$PATH:/usr/sbin:/sbin:/usr/local/bin:/opt/homebrew/bin\"\n"
      "if command -v lsof >/dev/null 2>&1; then\n"
      "  held=$(lsof -nP -iTCP:{0} -sTCP:LISTEN -t 2>/dev/null)\n"
      "else\n"
      "  held=$(ss -ltnpH \"sport = :{0}\" 2>/dev/null | grep -o 'pid=[0-9]*' | cut -d= -f2)\n"
      "fi\n"
      "printf '%s\\n' \"$held\" | grep -qx {1} || {{ echo \"port {0} is no longer held by process "
      "{1}\" >&2; exit 1; }}\n"
      "kill {1}",
      port, pid);
  const Command command =
      host == nullptr ? Command("/bin/sh").arg("-c").arg(script) : host->shell(script);
  auto done = child_process::run(command);
  if (!done) return std::unexpected("couldn't reach the host: " + done.error().message());
  if (done->success()) return {};
  const std::string said = done->stderr_text();
  return std::unexpected(said.empty() ? fmt::format("couldn't stop process {}", pid) : said);
}

std::optional<std::uint16_t> free_local_port(std::uint16_t preferred) {
  if (preferred != 0 && bind_loopback(preferred).get() >= 0) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(preferred);
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(preferred);
    v6.sin6_addr = in6addr_loopback;
    if (!answers(reinterpret_cast<const sockaddr*>(&v4), sizeof v4) &&
        !answers(reinterpret_cast<const sockaddr*>(&v6), sizeof v6)) {
      return preferred;
    }
  }
  UniqueFd any = bind_loopback(0);
  if (any.get() < 0) return std::nullopt;
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(any.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return std::nullopt;
  }
  return ntohs(bound.sin_port);
}

}  // namespace korvo_client::ports

namespace korvo_client::ports {

PortForward::PortForward(std::unique_ptr<internal::ChildGuard> child,
                         std::shared_ptr<ForwardErrors> errors)
    : child_(std::move(child)), errors_(std::move(errors)) {}
PortForward::PortForward(PortForward&&) noexcept = default;
PortForward& PortForward::operator=(PortForward&&) noexcept = default;
PortForward::~PortForward() = default;

bool PortForward::has_exited() {
  if (status_ || !child_) return true;
  // A reaped child is never signalled again, not even when the guard goes.
  if (auto status = child_->try_reap()) {
    status_ = *status;
    return true;
  }
  return false;
}

std::expected<PortForward, std::string> PortForward::start(const transport::SshTarget& target,
                                                           std::uint16_t local_port,
                                                           std::string_view remote_host,
                                                           std::uint16_t remote_port) {
  const auto cannot_run = [](const IoError& e) { return "couldn't run ssh: " + e.message(); };
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(cannot_run(IoError::last_os_error()));
  UniqueFd errors_in(fds[0]);
  UniqueFd errors_out(fds[1]);
  UniqueFd nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (nothing.get() < 0) return std::unexpected(cannot_run(IoError::last_os_error()));

  // A port that cannot be bound now belongs to another program: ssh will fail to take it, so a
  // failed bind below must not be read as ssh holding it.
  const bool held_before = bind_loopback(local_port).get() < 0;
  auto pid = transport::internal::spawn_process(
      transport::internal::exec_image(target.local_forward(local_port, remote_host, remote_port)),
      {nothing.get(), nothing.get(), errors_out.get()});
  if (!pid) return std::unexpected(cannot_run(pid.error()));
  auto child = std::make_unique<internal::ChildGuard>(*pid);
  errors_out = UniqueFd();
  auto errors = std::make_shared<ForwardErrors>();
  try {
    std::thread(collect_errors, std::move(errors_in), errors).detach();
  } catch (const std::system_error&) {
    // Without the collector the forward still works; only ssh's complaint would be missing.
  }

  const auto started = std::chrono::steady_clock::now();
  std::optional<int> status;
  while (!status) {
    if (std::chrono::steady_clock::now() - started >= kOpenTimeout) {
      child->kill_and_reap();
      return std::unexpected("timed out waiting for the forward to open");
    }
    if ((status = child->try_reap())) break;
    if (bind_loopback(local_port).get() < 0 && !held_before) {
      std::this_thread::sleep_for(kOpenGrace);
      if ((status = child->try_reap())) break;
      return PortForward(std::move(child), std::move(errors));
    }
    std::this_thread::sleep_for(kOpenPoll);
  }
  // Give the collector a moment to take ssh's last words.
  std::this_thread::sleep_for(kOpenPoll);
  std::scoped_lock lock(errors->mu);
  const std::string_view said = internal::trim_white_space(errors->text);
  if (!said.empty()) return std::unexpected(std::string(said));
  return std::unexpected(fmt::format("ssh exited ({})", status_words(*status)));
}

}  // namespace korvo_client::ports
