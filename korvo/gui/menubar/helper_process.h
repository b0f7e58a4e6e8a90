// korvo/gui/menubar/helper_process.h — the menu-bar helper: the same executable started with
// "--menubar" when the client quits with the menu bar on, so that the status item outlives the
// windows, and stopped again by the next normal start through `menubar.pid` in the configuration
// directory. Only a process running this very executable with a "--menubar" argument is ever
// signalled: a pid file may name a process id that another program of the user reuses.
//   spawn_helper(config_dir, std::nullopt, std::string("work"));
//   stop_stale_helper(config_dir);
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvo::gui::menubar {

// The pid file's name in the configuration directory.
inline constexpr char kHelperPidFile[] = "menubar.pid";

// Starts `program` (this executable when none) with "--menubar", then "--socket PATH" when there
// is a socket, else "--session NAME" when there is a session; its streams on /dev/null, in a
// session of its own (a hang-up of the quitting client's terminal cannot reach it), not waited
// for. Its pid goes to menubar.pid as decimal digits with no line end. Silent on every failure;
// returns the pid it started, if any.
std::optional<pid_t> spawn_helper(const std::filesystem::path& config_dir,
                                  const std::optional<std::string>& socket,
                                  const std::optional<std::string>& session,
                                  const std::optional<std::filesystem::path>& program = {});

// Ends the helper an earlier quit left running: reads menubar.pid (a file that is no number stays),
// removes it, and unless it names this process or no helper of `own_executable` (this executable
// when none), signals it and waits up to 20 times 50 ms for it to go. Silent on every failure.
void stop_stale_helper(const std::filesystem::path& config_dir,
                       const std::optional<std::filesystem::path>& own_executable = {});

// Whether `pid` runs `own_executable` (" (deleted)" after an upgrade still counts) with an
// argument that is exactly "--menubar".
bool helper_running(pid_t pid, const std::filesystem::path& own_executable);

// The path /proc/self/exe resolves to, without a " (deleted)" suffix; none when unreadable.
std::optional<std::filesystem::path> own_executable();

// Starts `program` with `args` (argv[0] first) as the helper is started: streams on /dev/null, no
// inherited descriptor, default signals, in a session of its own, not waited for. Error: why the
// start failed.
std::expected<pid_t, std::string> spawn_in_own_session(const std::filesystem::path& program,
                                                       std::vector<std::string> args);

}  // namespace korvo::gui::menubar
