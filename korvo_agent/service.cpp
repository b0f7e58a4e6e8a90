// korvo_agent/service.cpp — the systemd user unit: its text, and the systemctl runs that load,
// restart, remove and query it.
#include "korvo_agent/service.h"

#include <sys/wait.h>

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "korvo_client/command.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_agent::service {
namespace {

namespace fs = std::filesystem;
using korvo_client::Command;
using korvo_client::child_process::Output;

const std::string kUnitName = std::string(kLabel) + ".service";
// systemd's own start-rate limit is the throttle: at most one restart every 5 seconds.
constexpr int kRestartSeconds = 5;
constexpr int kLoadAttempts = 10;
constexpr std::chrono::milliseconds kLoadPause{300};

Command systemctl(std::initializer_list<std::string_view> words) {
  Command command("systemctl");
  command.arg("--user");
  for (std::string_view w : words) command.arg(std::string(w));
  return command;
}

std::expected<Output, korvo_client::IoError> run(std::initializer_list<std::string_view> words) {
  return korvo_client::child_process::run(systemctl(words));
}

std::string path_text(const fs::path& path) {
  return korvo_client::internal::from_utf8_lossy(path.native());
}

std::string exit_status_text(int wait_status) {
  if (WIFEXITED(wait_status)) return fmt::format("exit status: {}", WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return fmt::format("signal: {}", WTERMSIG(wait_status));
  return fmt::format("wait status: {}", wait_status);
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

bool has_control_character(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

std::string_view to_string(ServiceState state) {
  switch (state) {
    case ServiceState::InstalledNotRunning:
      return "installed, not running";
    case ServiceState::InstalledRunning:
      return "installed, running";
    case ServiceState::Unsupported:
      return "unsupported";
    case ServiceState::NotInstalled:
      return "not installed";
  }
  return "unsupported";
}

std::string quote_value(std::string_view text, bool expand_dollar) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '%':
        out += "%%";
        break;
      case '$':
        out += expand_dollar ? "$$" : "$";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\x{:02x}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string service_path(const InstallOptions& options, const fs::path& home) {
  std::vector<fs::path> folders;
  if (options.dasko_bin && options.dasko_bin->has_parent_path()) {
    folders.push_back(options.dasko_bin->parent_path());
  }
  folders.push_back(home / ".local/bin");
  folders.push_back(home / ".cargo/bin");
  for (const char* system :
       {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    folders.emplace_back(system);
  }
  std::string out;
  const fs::path* previous = nullptr;
  for (const fs::path& folder : folders) {
    // path's == compares component by component ("/a//b" equals "/a/b").
    if (previous && *previous == folder) continue;
    if (!out.empty()) out += ':';
    out += path_text(folder);
    previous = &folder;
  }
  return out;
}

std::vector<std::string> agent_arguments(const InstallOptions& options) {
  std::vector<std::string> args = {"serve", "--p2p", "--control", "--service"};
  if (options.session) {
    args.push_back("--session");
    args.push_back(*options.session);
  }
  return args;
}

std::expected<fs::path, Error> unit_path() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::unexpected(error::Service{"HOME is not set"});
  return fs::path(home) / ".config/systemd/user" / kUnitName;
}

std::expected<std::string, Error> unit_text(const InstallOptions& options, const fs::path& home) {
  // systemd expands variables in the arguments of ExecStart but never in the program's path,
  // so "$" is doubled only in the arguments.
  std::string exec = "ExecStart=" + quote_value(path_text(options.exe), false);
  for (const std::string& arg : agent_arguments(options)) {
    exec += ' ';
    exec += quote_value(arg, true);
  }
  const auto environment = [](std::string_view name, std::string_view value) {
    return "Environment=" + quote_value(fmt::format("{}={}", name, value), false) + "\n";
  };
  // StandardOutput=append: takes the rest of the line as the path: no quoting is possible, so
  // only specifiers can be escaped, and a value a unit line cannot hold is refused.
  std::error_code ec;
  const fs::path log = fs::absolute(options.log, ec);
  std::string log_text = path_text(ec ? options.log : log);
  if (has_control_character(log_text) || log_text.ends_with('\\') || log_text.ends_with(' ')) {
    return std::unexpected(error::Service{
        fmt::format("the log path {} cannot be written into a systemd unit", log_text)});
  }
  std::string escaped_log;
  for (char c : log_text) {
    escaped_log += c;
    if (c == '%') escaped_log += '%';
  }

  std::string text;
  text += "[Unit]\n";
  text += "Description=korvo-agent: remote access to a Dasko session\n";
  text += "\n";
  text += "[Service]\n";
  text += exec + "\n";
  text += environment("PATH", service_path(options, home));
  if (options.dasko_bin) text += environment("DASKO_BIN", path_text(*options.dasko_bin));
  if (options.dasko_home) text += environment("DASKO_HOME", *options.dasko_home);
  text += "Restart=always\n";
  text += fmt::format("RestartSec={}\n", kRestartSeconds);
  text += "StandardOutput=append:" + escaped_log + "\n";
  text += "StandardError=append:" + escaped_log + "\n";
  text += "\n";
  text += "[Install]\n";
  text += "WantedBy=default.target\n";
  return text;
}

Error command_failure(std::string_view what, const Output& output) {
  const std::string stderr_text = output.stderr_text();
  if (!stderr_text.empty()) {
    return error::Service{fmt::format("{} failed: {}", what, stderr_text)};
  }
  return error::Service{fmt::format("{} failed ({})", what, exit_status_text(output.wait_status))};
}

std::expected<bool, Error> install(const InstallOptions& options) {
  auto path = unit_path();
  if (!path) return std::unexpected(path.error());
  const fs::path home = path->parent_path().parent_path().parent_path().parent_path();
  auto text = unit_text(options, home);
  if (!text) return std::unexpected(text.error());

  if (const auto existing = read_file(*path); existing && *existing == *text) {
    const auto query = run({"is-active", kUnitName});
    if (query && query->success()) return true;
  }

  std::error_code ec;
  fs::create_directories(path->parent_path(), ec);
  if (ec) return std::unexpected(korvo_client::IoError::from_errno(ec.value()));
  if (options.log.has_parent_path()) {
    fs::create_directories(options.log.parent_path(), ec);
    if (ec) return std::unexpected(korvo_client::IoError::from_errno(ec.value()));
  }
  {
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (!out) return std::unexpected(korvo_client::IoError::last_os_error());
    out << *text;
    out.flush();
    if (!out) return std::unexpected(korvo_client::IoError::last_os_error());
  }

  (void)run({"disable", "--now", kUnitName});
  auto reload = run({"daemon-reload"});
  if (!reload) return std::unexpected(reload.error());
  if (!reload->success())
    return std::unexpected(command_failure("systemctl --user daemon-reload", *reload));

  Output last;
  for (int attempt = 0; attempt < kLoadAttempts; ++attempt) {
    auto load = run({"enable", "--now", kUnitName});
    if (!load) return std::unexpected(load.error());
    if (load->success()) return false;
    last = std::move(*load);
    std::this_thread::sleep_for(kLoadPause);
  }
  return std::unexpected(command_failure("systemctl --user enable --now", last));
}

std::expected<void, Error> restart() {
  auto done = run({"restart", kUnitName});
  if (!done) return std::unexpected(done.error());
  if (!done->success()) return std::unexpected(command_failure("systemctl --user restart", *done));
  return {};
}

std::expected<void, Error> uninstall() {
  (void)run({"disable", "--now", kUnitName});
  auto path = unit_path();
  if (!path) return std::unexpected(path.error());
  std::error_code ec;
  fs::remove(*path, ec);
  if (ec) return std::unexpected(korvo_client::IoError::from_errno(ec.value()));
  // systemd keeps a removed unit loaded until it reloads.
  (void)run({"daemon-reload"});
  return {};
}

ServiceState state() {
  auto path = unit_path();
  if (!path) return ServiceState::Unsupported;
  std::error_code ec;
  (void)fs::status(*path, ec);
  if (ec || !fs::exists(*path, ec)) return ServiceState::NotInstalled;
  auto shown = run({"show", kUnitName, "--property=ActiveState"});
  if (!shown || !shown->success()) return ServiceState::InstalledNotRunning;
  std::istringstream lines(korvo_client::internal::from_utf8_lossy(shown->stdout_bytes));
  for (std::string line; std::getline(lines, line);) {
    if (korvo_client::internal::trim_white_space(line) == "ActiveState=active") {
      return ServiceState::InstalledRunning;
    }
  }
  return ServiceState::InstalledNotRunning;
}

}  // namespace korvo_agent::service
