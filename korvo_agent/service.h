// korvo_agent/service.h — the agent as a per-user background service: a systemd user unit
// `dev.korvo.agent.service` in ~/.config/systemd/user, driven with `systemctl --user`. It keeps no
// state of its own: everything is in the unit file and in systemd.
//   auto already = service::install(options);  // "installed and started" unless *already
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/error.h"
#include "korvo_client/child_process.h"

namespace korvo_agent::service {

inline constexpr std::string_view kLabel = "dev.korvo.agent";

struct InstallOptions {
  std::filesystem::path exe;  // the running korvo-agent
  std::filesystem::path log;  // standard output and error of the service
  std::optional<std::string> session;
  std::optional<std::filesystem::path> dasko_bin;
  std::optional<std::string> dasko_home;
};

enum class ServiceState { InstalledNotRunning, InstalledRunning, Unsupported, NotInstalled };
// "installed, not running", "installed, running", "unsupported", "not installed".
std::string_view to_string(ServiceState state);

// Writes the unit and starts it; true when nothing had to be done (the unit was unchanged and
// active). Service "HOME is not set" without HOME; Io when a folder or the file cannot be
// written or systemctl cannot be started; Service with command_failure's text when systemd
// refuses to reload or start it.
std::expected<bool, Error> install(const InstallOptions& options);
// `systemctl --user restart`.
std::expected<void, Error> restart();
// Stops and disables the unit and deletes its file; nothing installed is success.
std::expected<void, Error> uninstall();
// Never fails: Unsupported without HOME, NotInstalled without the unit file.
ServiceState state();

// The unit's PATH: the daemon binary's folder, ~/.local/bin, ~/.cargo/bin, then the system
// folders, with adjacent duplicates dropped.
std::string service_path(const InstallOptions& options, const std::filesystem::path& home);
// What follows `exe` in ExecStart.
std::vector<std::string> agent_arguments(const InstallOptions& options);
// ~/.config/systemd/user/dev.korvo.agent.service, or Service "HOME is not set".
std::expected<std::filesystem::path, Error> unit_path();
// The unit file's text. Service when a value holds a character a unit cannot carry (a control
// character in the log path, a NUL anywhere).
std::expected<std::string, Error> unit_text(const InstallOptions& options,
                                            const std::filesystem::path& home);

// One word of ExecStart or one Environment= assignment, quoted by systemd's rules: inside double
// quotes, "\" and "\"" escaped with a backslash, control characters as C escapes, "%" doubled
// (specifiers) and, where `expand_dollar` (the arguments of ExecStart), "$" doubled (variable
// expansion).
std::string quote_value(std::string_view text, bool expand_dollar);

// Service "<what> failed: <stderr>", or "<what> failed (exit status: N)" when stderr is empty.
Error command_failure(std::string_view what, const korvo_client::child_process::Output& output);

}  // namespace korvo_agent::service
