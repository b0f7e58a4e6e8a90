#include "korvo_client/ssh_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "korvo_client/internal/utf8.h"
#include "korvo_client/netlog.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::transport {
namespace {

namespace fs = std::filesystem;

// Fail instead of prompting; bound the connection set-up to 10 s; end a connection whose server
// has not answered for about 45 s (3 × 15 s).
constexpr std::string_view kConnectionOptions[] = {
    "-o", "BatchMode=yes",          "-o", "ConnectTimeout=10",
    "-o", "ServerAliveInterval=15", "-o", "ServerAliveCountMax=3",
};

fs::path ssh_program() {
  const char* value = std::getenv("DASKO_SSH");
  if (value != nullptr && *value != '\0') return value;
  return "ssh";
}

// ssh expands %C to a hash of the local host, remote host, port and user: one master for each.
std::string control_path_option(const fs::path& dir) {
  return "ControlPath=" + dir.string() + "/cm-%C";
}

void add_connection_options(Command& command) {
  for (std::string_view word : kConnectionOptions) command.arg(std::string(word));
}

bool is_private_to_user(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The control directory's path; control_dir() checks it before use.
fs::path control_dir_path() {
  // macOS keeps this under /private/tmp; on Linux /tmp is the same shared place.
  return fmt::format("/tmp/korvo-{}", ::geteuid());
}

// Runs `image` with stdin, stdout and stderr on the null device and waits for it; the outcome
// does not matter to the caller.
void run_quietly(internal::ExecImage image) {
  UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null.get() < 0) return;
  auto pid = internal::spawn_process(std::move(image), {null.get(), null.get(), null.get()});
  if (!pid) return;
  int status = 0;
  while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Command SshTarget::base_command(const std::optional<fs::path>& control_dir) const {
  Command command(ssh_program());
  command.arg("-T");
  add_connection_options(command);
  command.arg("-o").arg("Compression=yes");
  if (control_dir) {
    command.arg("-o").arg("ControlMaster=auto");
    command.arg("-o").arg(control_path_option(*control_dir));
    // The master outlives its last client by 60 s, so a burst of short commands shares one
    // connection and one authentication.
    command.arg("-o").arg("ControlPersist=60");
  }
  command.arg(destination);
  return command;
}

void SshTarget::push_daemon_args(Command& command, const std::vector<std::string>& words) const {
  command.arg(quote_arg(binary));
  if (session && !session->empty()) command.arg("--session").arg(quote_arg(*session));
  for (const auto& word : words) command.arg(quote_arg(word));
}

Command SshTarget::shell(std::string_view script) const {
  netlog::note(netlog::Kind::Ssh, destination, "shell");
  // ssh hands the words after the destination to the remote login shell, which may be fish or
  // csh; one word that starts /bin/sh makes the script run under a POSIX shell everywhere.
  return base_command(std::nullopt).arg("/bin/sh -c " + quote(script));
}

Command SshTarget::shell_multiplexed(std::string_view script) const {
  netlog::note(netlog::Kind::Ssh, destination, "shell");
  return base_command(control_dir()).arg("/bin/sh -c " + quote(script));
}

Command SshTarget::multiplexed_command(const std::vector<std::string>& words) const {
  netlog::note(netlog::Kind::Ssh, destination, words.empty() ? "dasko" : words.front());
  Command command = base_command(control_dir());
  push_daemon_args(command, words);
  return command;
}

Command SshTarget::local_forward(std::uint16_t local_port, std::string_view host,
                                 std::uint16_t remote_port) const {
  // A forward keeps its own connection ("ControlPath=none"): its lifetime and its failures are
  // not those of the shared master.
  Command command(ssh_program());
  command.arg("-N");
  add_connection_options(command);
  command.arg("-o").arg("ExitOnForwardFailure=yes");
  command.arg("-o").arg("ControlPath=none");
  command.arg("-L").arg(fmt::format("127.0.0.1:{}:{}:{}", local_port, host, remote_port));
  command.arg(destination);
  return command;
}

std::expected<Command, std::string> SshTarget::remote_socket_forward(
    std::string_view remote_path, const fs::path& local_path) const {
  netlog::note(netlog::Kind::Ssh, destination, "ctl tunnel");
  const std::string local_text = korvo_client::internal::from_utf8_lossy(local_path.native());
  // ssh's -R takes "remote:local" and cannot tell a colon inside a path from the separator.
  if (remote_path.find(':') != std::string_view::npos ||
      local_text.find(':') != std::string::npos) {
    return std::unexpected(fmt::format("a socket path with a colon cannot be forwarded: {} / {}",
                                       remote_path, local_text));
  }
  Command command(ssh_program());
  command.arg("-N").arg("-T");
  add_connection_options(command);
  command.arg("-o").arg("ExitOnForwardFailure=yes");
  command.arg("-o").arg("ControlPath=none");
  command.arg("-R").arg(fmt::format("{}:{}", remote_path, local_path.native()));
  command.arg(destination);
  return command;
}

void SshTarget::release_control_master() const {
  // The command and its environment are taken here, on the caller's thread: the process
  // environment is not safe to read on a background thread while another thread may change it.
  // The directory's checks touch the disk and wait for the background.
  const fs::path dir = control_dir_path();
  Command command(ssh_program());
  command.arg("-o").arg(control_path_option(dir)).arg("-O").arg("exit").arg(destination);
  try {
    std::thread([dir, image = internal::exec_image(command)]() mutable {
      if (!internal::prepare_control_dir(dir)) return;
      run_quietly(std::move(image));
    }).detach();
  } catch (const std::system_error&) {
    // No thread, no release: the master still ends by itself 60 s after its last client
    // (ControlPersist), so skipping it costs only an idle connection for a while.
  }
}

std::optional<fs::path> control_dir() { return internal::prepare_control_dir(control_dir_path()); }

namespace internal {

std::optional<fs::path> prepare_control_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);  // 0777 before the umask; an existing directory is fine
  if (ec) return std::nullopt;
  // The directory lies in a place everyone may write to: it must be ours, and stay ours between
  // the checks and the chmod, so it is opened once (not following a symbolic link someone may
  // have planted there) and checked and changed through that descriptor.
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return std::nullopt;
  }
  if (::fchmod(fd.get(), 0700) != 0) return std::nullopt;
  if (::fstat(fd.get(), &st) != 0 || !is_private_to_user(st)) return std::nullopt;
  return dir;
}

}  // namespace internal

std::string quote(std::string_view word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else if (c == '\\') {
      out += "'\\\\'";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string quote_arg(std::string_view word) {
  auto is_plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_./:@%+=,-").find(c) != std::string_view::npos;
  };
  if (!word.empty() && std::ranges::all_of(word, is_plain)) return std::string(word);
  return quote(word);
}

}  // namespace korvo_client::transport
