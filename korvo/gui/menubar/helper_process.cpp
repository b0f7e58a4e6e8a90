/*
 * Starts the executable again as a detached "--menubar" process and ends one that an earlier run
 * left behind. The two halves meet only in the pid file: spawn_helper writes it, and
 * stop_stale_helper reads and removes it. Since a pid may have been reused by then, helper_running
 * compares the process's executable and arguments under /proc before a signal is sent, and again
 * while waiting for it to go. Failures come back as empty results or end the work quietly; only
 * spawn_in_own_session gives a reason.
 */
#include "korvo/gui/menubar/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <expected>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "korvo_client/private_files.h"

// The started program gets this process's environment unchanged.
extern char** environ;

namespace korvo::gui::menubar {
namespace {

// Linux appends this to the target of /proc/PID/exe once the running file has been unlinked, as an
// upgrade does.
constexpr std::string_view kDeletedSuffix = " (deleted)";
// A pid file holds at most ten digits; anything much longer is not one.
constexpr std::size_t kMaxPidFileBytes = 64;
// A command line is far shorter; reading stops here.
constexpr std::size_t kMaxCmdlineBytes = 64 * 1024;
// How long a stale helper gets to go after the signal: about one second in all.
constexpr int kStopChecks = 20;
constexpr std::chrono::milliseconds kStopCheckEvery{50};

std::filesystem::path without_deleted_suffix(std::string link) {
  if (link.ends_with(kDeletedSuffix)) link.resize(link.size() - kDeletedSuffix.size());
  return link;
}

// Reads only the link's text, so it works although the target is gone; resolving the path on disk
// would fail for a replaced binary.
std::optional<std::filesystem::path> resolved_exe(const std::filesystem::path& proc_link) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::read_symlink(proc_link, ec);
  if (ec) return std::nullopt;
  return without_deleted_suffix(target.string());
}

std::optional<std::string> read_at_most(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than the limit is asked for, so a result longer than `limit` tells the caller
  // that the file goes on.
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets the eof and fail bits, which is the normal case here; only
  // bad() means a read error.
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The whole trimmed text has to be one unsigned 32-bit number. from_chars takes no sign for an
// unsigned type, so "-1" is refused, as are "12x" (text left over) and "4294967296" (out of
// range).
std::optional<std::uint32_t> parse_pid(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  // For " 42\n" the first digit is at 1 and the last at 2, which gives a length of 2 - 1 + 1 = 2.
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  std::uint32_t pid = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return pid;
}

// The spawn's file actions and attributes, released however the spawn ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  // A copy would destroy the same actions and attributes twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // File actions run in the child in the order they are added: descriptor 1 has to be open before
  // 2 becomes its duplicate.
  bool prepare() {
    // Quiet streams; no descriptor of the quitting client lives on in the helper.
    if (posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(&actions, 1, 2) != 0 ||
        posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0) {
      return false;
    }
    // Blocked and ignored signals survive exec. Without this reset a helper could inherit an
    // ignored SIGTERM, and stop_stale_helper's signal would have no effect.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGCHLD}) sigaddset(&defaults, signal);
    // The mask and the defaults count only with their flags set; POSIX_SPAWN_SETSID makes the
    // child leader of a new session.
    return posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
           posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                     POSIX_SPAWN_SETSIGDEF) == 0;
  }
};

}  // namespace

std::optional<std::filesystem::path> own_executable() { return resolved_exe("/proc/self/exe"); }

std::expected<pid_t, std::string> spawn_in_own_session(const std::filesystem::path& program,
                                                       std::vector<std::string> args) {
  // The pointers lead into `args`, which lives until the function returns; argv has to end with a
  // null pointer.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  SpawnSetup setup;
  if (!setup.prepare()) return std::unexpected(std::string("could not prepare the start"));
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so strerror gets that value and not errno. It
  // does not search PATH.
  if (const int error = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                    argv.data(), environ);
      error != 0) {
    return std::unexpected(std::strerror(error));
  }
  return pid;
}

std::optional<pid_t> spawn_helper(const std::filesystem::path& config_dir,
                                  const std::optional<std::string>& socket,
                                  const std::optional<std::string>& session,
                                  const std::optional<std::filesystem::path>& program) {
  // This path becomes argv[0], while exec_path is what gets run; without `program` the two differ.
  const std::optional<std::filesystem::path> self = program ? program : own_executable();
  if (!self) return std::nullopt;
  // /proc/self/exe runs this very binary even after an upgrade replaced the file.
  const std::string exec_path = program ? program->string() : std::string("/proc/self/exe");

  std::vector<std::string> args{self->string(), "--menubar"};
  if (socket) {
    args.insert(args.end(), {"--socket", *socket});
  } else if (session) {
    args.insert(args.end(), {"--session", *session});
  }
  const auto pid = spawn_in_own_session(exec_path, args);
  if (!pid) return std::nullopt;
  (void)korvo_client::private_files::write_private(config_dir / kHelperPidFile,
                                                   std::to_string(*pid));
  // The pid is returned even if the file could not be written, since the helper is already
  // running.
  return *pid;
}

bool helper_running(pid_t pid, const std::filesystem::path& own) {
  if (pid <= 0) return false;
  const std::filesystem::path proc = std::filesystem::path("/proc") / std::to_string(pid);
  const std::optional<std::filesystem::path> exe = resolved_exe(proc / "exe");
  // The paths are compared as they stand, so `own` has to be a resolved path. An ended process
  // that nobody has reaped has no readable exe link and counts as not running.
  if (!exe || *exe != own) return false;
  // Only the beginning of an overlong command line is searched; it is not refused.
  const std::optional<std::string> cmdline = read_at_most(proc / "cmdline", kMaxCmdlineBytes);
  if (!cmdline) return false;
  std::string_view rest(*cmdline);
  bool program_name = true;  // the first field is the program, not an argument
  // Fields end in a null byte. For "korvo\0--menubar\0" the first pass skips "korvo" as the
  // program name and the second finds the argument. "--menubar=1" would not match.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    const std::string_view arg = rest.substr(0, end);
    if (!program_name && arg == "--menubar") return true;
    program_name = false;
    // A last field without a null byte has to stop here: npos + 1 wraps to 0, nothing would be
    // removed and the loop would never end.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

void stop_stale_helper(const std::filesystem::path& config_dir,
                       const std::optional<std::filesystem::path>& own_executable_path) {
  const std::filesystem::path file = config_dir / kHelperPidFile;
  const std::optional<std::string> text = read_at_most(file, kMaxPidFileBytes);
  if (!text || text->size() > kMaxPidFileBytes) return;
  const std::optional<std::uint32_t> number = parse_pid(*text);
  if (!number) return;
  std::error_code ignored;
  // The file goes before the process is checked, so a number that names no helper is not looked at
  // again on the next start.
  std::filesystem::remove(file, ignored);

  // 0 and numbers past pid_t would signal process groups.
  if (*number == 0 || *number > static_cast<std::uint32_t>(INT_MAX)) return;
  const auto pid = static_cast<pid_t>(*number);
  // A reused pid can be this very process.
  if (pid == getpid()) return;
  const std::optional<std::filesystem::path> own =
      own_executable_path ? own_executable_path : own_executable();
  if (!own || !helper_running(pid, *own)) return;
  (void)kill(pid, SIGTERM);
  // The helper is normally no child of this process, so waitpid cannot report its end and /proc is
  // polled instead. After the last check the function returns even if the helper still runs.
  for (int check = 0; check < kStopChecks; ++check) {
    if (!helper_running(pid, *own)) return;
    std::this_thread::sleep_for(kStopCheckEvery);
  }
}

}  // namespace korvo::gui::menubar
