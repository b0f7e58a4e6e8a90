// korvo/gui/machines/daemon_command.h — the daemon's command line as the machine actions run it:
// the profile catalog lives in the daemon, and the client changes it only through these commands.
// Only the failure carries text; what the command prints on standard output is not used.
//   auto done = run_daemon_command(binary, home, session, {"machine", "enable", "m1"});
//   if (!done) show(done.error().text);  // its standard error, or "The command failed."
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::machines {

// What an action says when no daemon binary is found.
inline constexpr std::string_view kNoDaemonBinary = "dasko binary not found on PATH";

struct CommandFailure {
  std::string text;
  bool started = true;  // false: the process could not be started, and `text` says why
  friend bool operator==(const CommandFailure&, const CommandFailure&) = default;
};

// Runs `binary` with "--session <session>" when one is given, then `args`, with DASKO_HOME set
// to `home` and DASKO_SESSION removed, and waits for it. An exit status other than 0 fails with
// its standard error (invalid UTF-8 replaced, trimmed), or "The command failed." when that is
// empty. Blocks: worker threads only.
std::expected<void, CommandFailure> run_daemon_command(const std::filesystem::path& binary,
                                                       const std::filesystem::path& home,
                                                       const std::optional<std::string>& session,
                                                       const std::vector<std::string>& args);

}  // namespace korvo::gui::machines
