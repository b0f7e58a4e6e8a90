#include "testing/sshd_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "korvo_client/child_process.h"
#include "korvo_client/internal/path_lookup.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_testing {
namespace {

namespace fs = std::filesystem;
using korvo_client::Command;
using korvo_client::UniqueFd;
using Clock = std::chrono::steady_clock;

constexpr const char* kSshd = "/usr/sbin/sshd";
// As root, sshd insists on its privilege-separation folder; Debian's service makes it at boot.
constexpr const char* kPrivsepDir = "/run/sshd";
// A loaded CI machine may take a while to start sshd; a server that needs longer is broken.
constexpr auto kListenWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(5);
constexpr int kPortAttempts = 3;

// A loopback port nobody listens on right now. Another program may take it before sshd binds
// it; launch() then tries again with a new one.
std::optional<std::uint16_t> free_port() {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return std::nullopt;
  }
  return ntohs(address.sin_port);
}

std::expected<void, std::string> run_checked(const Command& command, std::string_view what) {
  auto done = korvo_client::child_process::run(command);
  if (!done) return std::unexpected(fmt::format("{}: {}", what, done.error().message()));
  if (!done->success()) return std::unexpected(fmt::format("{}: {}", what, done->stderr_text()));
  return {};
}

std::expected<void, std::string> make_key(const fs::path& path) {
  auto keygen = korvo_client::internal::find_on_path("ssh-keygen");
  if (!keygen) return std::unexpected("ssh-keygen is not installed");
  return run_checked(Command(*keygen)
                         .arg("-q")
                         .arg("-t")
                         .arg("ed25519")
                         .arg("-N")
                         .arg("")
                         .arg("-C")
                         .arg("korvo-test")
                         .arg("-f")
                         .arg(path.string()),
                     "ssh-keygen");
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string tail_of(const std::string& text) {
  constexpr std::size_t kTail = 2000;
  return text.size() <= kTail ? text : text.substr(text.size() - kTail);
}

std::optional<pid_t> parent_of(pid_t pid) {
  const std::string stat = read_file(fmt::format("/proc/{}/stat", pid));
  // "pid (comm) state ppid ...": comm may hold blanks and parentheses, the last ')' ends it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  char state = 0;
  int parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return std::nullopt;
  return parent;
}

// The per-connection server processes: sshd forks one for each client and they outlive the
// listener, so they are ended by id, one by one.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
  if (!proc) return children;
  while (const dirent* entry = ::readdir(proc.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    if (parent_of(static_cast<pid_t>(pid)) == parent) children.push_back(static_cast<pid_t>(pid));
  }
  return children;
}

// Reaps `pid` if it exits within `wait`; true when it did.
bool reap_within(pid_t pid, Clock::duration wait) {
  const auto deadline = Clock::now() + wait;
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

std::expected<std::unique_ptr<SshdServer>, std::string> SshdServer::start(Options options) {
  if (::access(kSshd, X_OK) != 0) return std::unexpected(fmt::format("{} is not installed", kSshd));
  if (!korvo_client::internal::find_on_path("ssh")) {
    return std::unexpected("the ssh client is not installed");
  }
  if (::geteuid() == 0 && ::mkdir(kPrivsepDir, 0755) != 0 && errno != EEXIST) {
    return std::unexpected(
        fmt::format("sshd needs {} as root: {}", kPrivsepDir, std::strerror(errno)));
  }
  std::unique_ptr<SshdServer> server(new SshdServer());
  if (server->dir_.path().empty()) return std::unexpected("no temporary folder");
  if (auto launched = server->launch(options); !launched) return std::unexpected(launched.error());
  return server;
}

std::expected<void, std::string> SshdServer::launch(const Options& options) {
  const fs::path dir = dir_.path();
  const passwd* user = ::getpwuid(::geteuid());
  if (user == nullptr) return std::unexpected("the current user has no passwd entry");
  const std::string user_name = user->pw_name;

  if (auto made = make_key(dir / "host_key"); !made) return made;
  if (auto made = make_key(dir / "user_key"); !made) return made;
  write_file(dir / "authorized_keys", read_file(dir / "user_key.pub"));
  std::error_code ec;
  fs::create_directories(home(), ec);
  if (ec) return std::unexpected("couldn't make the home folder: " + ec.message());

  for (int attempt = 1;; ++attempt) {
    const auto port = free_port();
    if (!port) return std::unexpected("no free loopback port");
    port_ = *port;
    write_file(
        dir / "sshd_config",
        fmt::format("Port {port}\n"
                    "ListenAddress 127.0.0.1\n"
                    "HostKey {dir}/host_key\n"
                    "PidFile {dir}/sshd.pid\n"
                    "AuthorizedKeysFile {dir}/authorized_keys\n"
                    // The folder is a test's own temporary one; its modes are not sshd's.
                    "StrictModes no\n"
                    "UsePAM no\n"
                    "PubkeyAuthentication yes\n"
                    "PasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\n"
                    "PermitRootLogin prohibit-password\n"
                    "AllowStreamLocalForwarding yes\n"
                    "AllowTcpForwarding yes\n"
                    "PermitUserRC no\n"
                    "PrintMotd no\n"
                    "PrintLastLog no\n"
                    "MaxSessions 50\n"
                    "MaxStartups 50\n"
                    "LogLevel VERBOSE\n"
                    "SetEnv HOME={dir}/home\n"
                    // The user's real login shell runs only this fixed line; the chosen
                    // shell then reads the client's command as a login shell would.
                    "ForceCommand cd \"$HOME\" && exec {shell} -c \"$SSH_ORIGINAL_COMMAND\"\n",
                    fmt::arg("port", port_), fmt::arg("dir", dir.string()),
                    fmt::arg("shell", korvo_client::transport::quote(options.login_shell))));
    write_file(dir / "known_hosts",
               fmt::format("[127.0.0.1]:{} {}", port_, read_file(dir / "host_key.pub")));
    write_file(dir / "ssh_config",
               fmt::format("Host {dest}\n"
                           "  HostName 127.0.0.1\n"
                           "  Port {port}\n"
                           "  User {user}\n"
                           "  IdentityFile {dir}/user_key\n"
                           "  IdentitiesOnly yes\n"
                           "  IdentityAgent none\n"
                           "  UserKnownHostsFile {dir}/known_hosts\n"
                           "  GlobalKnownHostsFile /dev/null\n"
                           "  StrictHostKeyChecking yes\n"
                           "  CheckHostIP no\n"
                           "  LogLevel ERROR\n"
                           "{shared}",
                           fmt::arg("dest", destination_), fmt::arg("port", port_),
                           fmt::arg("user", user_name), fmt::arg("dir", dir.string()),
                           fmt::arg("shared", options.share_connection
                                                  ? fmt::format("  ControlMaster auto\n"
                                                                "  ControlPath {}/cm-%C\n"
                                                                "  ControlPersist 60\n",
                                                                dir.string())
                                                  : std::string())));

    UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    auto pid = korvo_client::transport::internal::spawn_process(
        korvo_client::transport::internal::exec_image(Command(kSshd)
                                                          .arg("-D")
                                                          .arg("-f")
                                                          .arg((dir / "sshd_config").string())
                                                          .arg("-E")
                                                          .arg((dir / "sshd.log").string())),
        {null.get(), null.get(), null.get()});
    if (!pid) return std::unexpected("couldn't start sshd: " + pid.error().message());
    pid_ = *pid;

    const auto deadline = Clock::now() + kListenWait;
    bool exited = false;
    while (log().find("Server listening on") == std::string::npos) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited = true;
        pid_ = -1;
        break;
      }
      if (Clock::now() >= deadline) {
        return std::unexpected("sshd did not listen within 10 s: " + tail_of(log()));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exited) break;
    const bool port_taken = log().find("Address already in use") != std::string::npos;
    if (!port_taken || attempt == kPortAttempts) {
      return std::unexpected("sshd exited at start: " + tail_of(log()));
    }
  }

  ssh_program_ = dir / "ssh";
  write_file(ssh_program_,
             fmt::format("#!/bin/sh\nexec ssh -F {} \"$@\"\n",
                         korvo_client::transport::quote((dir / "ssh_config").string())));
  fs::permissions(ssh_program_, fs::perms::owner_all, ec);
  if (ec) return std::unexpected("couldn't make the ssh script executable: " + ec.message());

  // One login proves the keys, the configuration and the shell before a test relies on them.
  auto login = korvo_client::child_process::run(Command(ssh_program_)
                                                    .arg("-o")
                                                    .arg("BatchMode=yes")
                                                    .arg("-o")
                                                    .arg("ControlPath=none")
                                                    .arg(destination_)
                                                    .arg("true"));
  if (!login) return std::unexpected("couldn't run ssh: " + login.error().message());
  if (!login->success()) {
    return std::unexpected(fmt::format("ssh could not log in: {}\n{}",
                                       first_line(login->stderr_text()), tail_of(log())));
  }
  return {};
}

SshdServer::~SshdServer() {
  if (pid_ <= 0) return;
  // korvo's multiplexed commands (and share_connection) leave a control master behind for 60 s;
  // end it now, while its server still answers, so that it neither lingers nor greets a later
  // server on this port.
  if (!ssh_program_.empty()) {
    std::vector<fs::path> masters = {dir_.path()};  // share_connection's
    if (auto control = korvo_client::transport::control_dir()) masters.push_back(*control);
    for (const auto& folder : masters) {
      (void)korvo_client::child_process::run(
          Command(ssh_program_)
              .arg("-o")
              .arg(fmt::format("ControlPath={}/cm-%C", folder.string()))
              .arg("-O")
              .arg("exit")
              .arg(destination_));
    }
  }
  for (const pid_t child : children_of(pid_)) ::kill(child, SIGTERM);
  ::kill(pid_, SIGTERM);
  if (!reap_within(pid_, kStopWait)) {
    ::kill(pid_, SIGKILL);
    reap_within(pid_, kStopWait);
  }
}

std::string SshdServer::log() const { return read_file(dir_.path() / "sshd.log"); }

korvo_client::transport::SshTarget SshdServer::target() const {
  return {destination_, "/nonexistent/dasko", std::nullopt};
}

}  // namespace korvo_testing
