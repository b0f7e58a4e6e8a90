/*
 * Finds sessions, their sockets and the dasko executable from environment variables and the file
 * system, and makes up names for new sessions. Paths start from a home directory; the default
 * session lives in it directly and named ones under sessions/NAME. Socket paths then go through
 * shorten_socket_path, so both ends of a connection must apply the same rule. validate_session
 * decides which names are accepted when they are read from the environment, a directory listing or
 * a socket path. Nothing is cached between calls, so results follow the environment and disk at
 * that moment.
 */
#include "korvo_client/discovery.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "korvo_protocol/utf8.h"

namespace korvo_client::discovery {
namespace fs = std::filesystem;
namespace {

// A variable counts as set only when it is present and not empty. `env` null: the process's
// environment.
std::optional<std::string> env_set(const Environment* env, const char* name) {
  // A given Environment is the sole source: a variable missing there is not looked up in the
  // process's own environment.
  if (env != nullptr) {
    const auto value = env->get(name);
    if (!value || value->empty()) return std::nullopt;
    return std::string(*value);
  }
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  // Copied because a later change to the environment may invalidate the pointer that getenv
  // returned.
  return std::string(value);
}

// The variable's value replaces the whole path, while HOME only supplies the parent. With the
// fallback ".dasko", DASKO_HOME=/x gives /x and HOME=/home/u gives /home/u/.dasko. With neither
// set, the result is relative to the current directory.
fs::path home_joined(const Environment* env, const char* variable, std::string_view fallback) {
  if (auto value = env_set(env, variable)) return fs::path(*value);
  if (auto home = env_set(env, "HOME")) return fs::path(*home) / fallback;
  return fs::path(fallback);
}
fs::path home_joined(const char* variable, std::string_view fallback) {
  return home_joined(nullptr, variable, fallback);
}

// Any failure of stat counts as absence, including a dangling link or a directory that can't be
// searched.
bool exists_following_links(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory_following_links(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file_following_links(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Goes by the presence of either socket file; no connection is attempted.
bool session_running(const fs::path& dir) {
  return exists_following_links(dir / "dasko-client.sock") ||
         exists_following_links(dir / "dasko.sock");
}

// 128-bit linear congruential generator of the session-name draw.
class NameGenerator {
 public:
  // Setting the lowest bit makes the starting state odd, so seeds 2 and 3 draw the same sequence.
  explicit NameGenerator(unsigned __int128 seed) : state_(seed | 1) {}
  std::size_t draw() {
    constexpr unsigned __int128 kMultiplier = 0x5851f42d4c957f2dULL;
    constexpr unsigned __int128 kIncrement = 0x14057b7ef767814fULL;
    state_ = state_ * kMultiplier + kIncrement;
    // The low bits of a generator with a power-of-two modulus repeat after short periods, so they
    // are shifted out first. The 20 must equal the length of both word tables, which are indexed
    // with the result.
    return static_cast<std::size_t>(static_cast<std::uint64_t>(state_ >> 33) % 20);
  }

 private:
  unsigned __int128 state_;
};

// Order matters in both tables: moving a word changes the name that a given seed produces.
constexpr std::string_view kAdjectives[20] = {
    "brave", "clever", "cosmic", "daring", "eager", "elite", "fancy", "gentle", "happy", "jolly",
    "kind",  "lively", "lucky",  "nimble", "noble", "proud", "quick", "quiet",  "swift", "witty"};
constexpr std::string_view kNouns[20] = {"badger",  "comet",  "dancer", "energy", "falcon",
                                         "fan",     "forest", "glider", "harbor", "kite",
                                         "lantern", "meadow", "nomad",  "otter",  "pilot",
                                         "quill",   "rider",  "sailor", "signal", "voyager"};

// Attempts at a two-word name before falling back to numbered names.
constexpr int kNameAttempts = 100;

}  // namespace

fs::path config_dir() { return home_joined("DASKO_HOME", ".dasko"); }
fs::path config_dir(const Environment& env) { return home_joined(&env, "DASKO_HOME", ".dasko"); }

fs::path korvo_config_dir() { return home_joined("KORVO_HOME", ".korvo"); }

// Null means the default session. Passing the text "default" instead would give sessions/default,
// a different directory.
fs::path session_dir_for(std::optional<std::string_view> session) {
  fs::path dir = config_dir();
  if (session) dir = dir / "sessions" / *session;
  return dir;
}

fs::path api_socket_path_for(std::optional<std::string_view> session) {
  return shorten_socket_path(session_dir_for(session) / "dasko.sock", "api");
}

// Takes the home from the caller rather than the environment, so it can serve a home other than
// the current one.
fs::path client_socket_path_under(const fs::path& home, std::optional<std::string_view> session) {
  fs::path dir = home;
  if (session) dir = dir / "sessions" / *session;
  return shorten_socket_path(dir / "dasko-client.sock", "client");
}

// Includes the effective user id, for instance /tmp/dasko-1000, to keep users apart. The directory
// is only named here, not created.
fs::path short_socket_dir() { return fs::path(fmt::format("/tmp/dasko-{}", ::geteuid())); }

// A path of 99 bytes is returned as it is, and one of 100 or more is replaced by a 64-bit FNV-1a
// hash of its bytes. For user 1000 and suffix "api" the replacement is 41 bytes long. The same
// path always gives the same name, so a client can work it out without asking the daemon.
fs::path shorten_socket_path(const fs::path& path, std::string_view suffix) {
  // sockaddr_un keeps about 104 bytes on macOS and 108 on Linux; the daemon uses one rule for both.
  constexpr std::size_t kMaxSocketPathBytes = 100;
  const std::string& bytes = path.native();
  if (bytes.size() < kMaxSocketPathBytes) return path;
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // The loop variable is unsigned so that bytes above 127 are not sign-extended, which would
  // change the hash.
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return short_socket_dir() / fmt::format("{:016x}-{}.sock", hash, suffix);
}

// An unusable name is treated like an unset variable and gives nullopt, not an error. "default"
// needs its own test because validate_session accepts it, while callers expect null for that
// session.
std::optional<std::string> active_session() {
  const char* value = std::getenv("DASKO_SESSION");
  if (value == nullptr) return std::nullopt;
  std::string_view name(value);
  if (!korvo_protocol::is_valid_utf8(name) || name == "default" || !validate_session(name))
    return std::nullopt;
  return std::string(name);
}

std::expected<void, Error> validate_session(std::string_view name) {
  if (name == "default") return {};
  // "." and ".." pass the character test but would lead to another directory once joined to a
  // path. The emptiness check is needed because all_of is true for an empty range.
  const bool valid = !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
                     });
  if (!valid) return std::unexpected(Error(error::InvalidSession{std::string(name)}));
  return {};
}

// The default session comes first, whether or not it runs; the others follow in byte order, so
// capitals sort before lowercase. Without a readable sessions directory the default is the whole
// result.
std::vector<SessionInfo> list_session_infos(const fs::path& home) {
  std::vector<SessionInfo> out{{"default", session_running(home)}};
  std::error_code ec;
  fs::directory_iterator it(home / "sessions", ec);
  if (ec) return out;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& entry = it->path();
    std::string name = entry.filename().native();
    if (!is_directory_following_links(entry) || !korvo_protocol::is_valid_utf8(name) ||
        !validate_session(name)) {
      continue;
    }
    names.push_back(std::move(name));
  }
  std::stable_sort(names.begin(), names.end());
  for (auto& name : names) {
    // Must be worked out before the name is moved from on the next line.
    const bool running = session_running(home / "sessions" / name);
    out.push_back({std::move(name), running});
  }
  return out;
}

// Undoes client_socket_path_under for paths that were not shortened:
// /h/sessions/work/dasko-client.sock gives /h and "work". The file's own name is not looked at.
std::optional<std::pair<fs::path, std::optional<std::string>>> split_client_socket(
    const fs::path& socket_path) {
  if (!socket_path.has_parent_path()) return std::nullopt;
  const fs::path dir = socket_path.parent_path();
  const fs::path last = dir.filename();
  const fs::path above = dir.parent_path();
  const bool normal_component = !last.empty() && last != "." && last != ".." && last != "/";
  if (normal_component && korvo_protocol::is_valid_utf8(last.native()) &&
      validate_session(last.native()) && above.filename() == "sessions") {
    return std::pair{above.parent_path(), std::optional<std::string>(last.native())};
  }
  // A path without a sessions component doesn't show by its text whether it belongs to a home, so
  // the directory must hold a sessions directory or a dasko.sock to be accepted as one.
  if (is_directory_following_links(dir / "sessions") ||
      exists_following_links(dir / "dasko.sock")) {
    return std::pair{dir, std::optional<std::string>()};
  }
  return std::nullopt;
}

std::string generate_session_name(std::span<const std::string> in_use) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned __int128 nanos = 0;
  if (now.tv_sec >= 0) {
    // Widened to 128 bits before multiplying, so the product can't overflow. A clock set before
    // 1970 leaves nanos at 0.
    nanos = static_cast<unsigned __int128>(now.tv_sec) * 1'000'000'000u +
            static_cast<unsigned __int128>(now.tv_nsec);
  }
  return generate_session_name_from_seed(in_use, nanos + static_cast<unsigned>(::getpid()));
}

// The same seed and the same names in use always give the same result, which makes the choice
// repeatable.
std::string generate_session_name_from_seed(std::span<const std::string> in_use,
                                            unsigned __int128 seed) {
  NameGenerator generator(seed);
  auto taken = [&](std::string_view name) {
    return std::find(in_use.begin(), in_use.end(), name) != in_use.end();
  };
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // Drawn in separate statements because the order in which function arguments are evaluated is
    // unspecified, and swapping the draws would change the name for a seed.
    const std::size_t adjective = generator.draw();
    const std::size_t noun = generator.draw();
    std::string candidate = fmt::format("{}-{}", kAdjectives[adjective], kNouns[noun]);
    if (in_use.empty() || !taken(candidate)) return candidate;
  }
  // Numbering starts at session-2 and stops at the largest 32-bit value instead of wrapping to 0.
  // That last name is returned even when taken, so the loop always ends.
  for (std::uint32_t n = 2;; n = n == UINT32_MAX ? n : n + 1) {
    std::string candidate = fmt::format("session-{}", n);
    if (!taken(candidate) || n == UINT32_MAX) return candidate;
  }
}

// Links are resolved first, so a link in a PATH directory that points into the cache is
// recognized. A path that can't be resolved is judged as written.
bool is_provisioning_cache(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::canonical(path, ec);
  if (ec) resolved = path;
  // Invalid UTF-8 cannot form the ASCII marker, so a byte search gives the same answer.
  return resolved.native().find("/dasko/remote/") != std::string::npos;
}

namespace {

// `env` null: the process's environment.
std::optional<fs::path> find_dasko_binary(const Environment* env) {
  // An explicit choice wins at once, without checking that the file exists.
  if (auto bin = env_set(env, "DASKO_BIN")) return fs::path(*bin);
  std::vector<fs::path> candidates;
  std::optional<std::string_view> path;
  if (env != nullptr) {
    path = env->get("PATH");
  } else if (const char* value = std::getenv("PATH")) {
    path = value;
  }
  if (path) {
    std::string_view rest(*path);
    while (true) {
      const auto colon = rest.find(':');
      // Without a further colon, substr takes the rest, so the last entry is handled too. "/a::/b"
      // yields /a/dasko and /b/dasko.
      const std::string_view entry = rest.substr(0, colon);
      // An empty entry would mean the current directory; running a "dasko" from wherever the
      // client was started is not something anyone asks for, so it is skipped.
      if (!entry.empty()) candidates.push_back(fs::path(entry) / "dasko");
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  // Candidates are tried in the order they are added: PATH first, then the home directory, then
  // the fixed locations.
  if (auto home = env_set(env, "HOME")) {
    candidates.push_back(fs::path(*home) / ".local/bin/dasko");
    candidates.push_back(fs::path(*home) / ".cargo/bin/dasko");
  }
  candidates.emplace_back("/opt/homebrew/bin/dasko");
  candidates.emplace_back("/usr/local/bin/dasko");

  std::optional<fs::path> cached;
  for (auto& candidate : candidates) {
    if (!is_regular_file_following_links(candidate)) continue;
    if (!is_provisioning_cache(candidate)) return candidate;
    // A cached copy is only a last resort. The first one is remembered while the search goes on,
    // so a regular install later in the list still wins.
    if (!cached) cached = candidate;
  }
  return cached;
}

}  // namespace

std::optional<fs::path> dasko_binary() { return find_dasko_binary(nullptr); }
std::optional<fs::path> dasko_binary(const Environment& env) { return find_dasko_binary(&env); }

Command dasko_command(const fs::path& binary, const fs::path& home,
                      std::optional<std::string_view> session) {
  Command command(binary);
  if (session) command.arg("--session").arg(std::string(*session));
  // Pins the child to this home and removes an inherited DASKO_SESSION, which could otherwise
  // select a session when no --session was passed.
  command.env("DASKO_HOME", home.string()).env_remove("DASKO_SESSION");
  return command;
}

}  // namespace korvo_client::discovery
