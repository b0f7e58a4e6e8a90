// korvo_client/discovery.h — where a session's sockets, the daemon binary and the client's
// configuration live, and the rules for session names. Every path the client opens is derived
// here, so the rules sit in one place. Reads only the environment and the file system; creates
// nothing.
//   auto path = korvo_client::discovery::client_socket_path_under(home, "work");
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/command.h"
#include "korvo_client/environment.h"
#include "korvo_client/error.h"

namespace korvo_client::discovery {

// One entry of the session list: "default" for the default session; running when either of the
// session's two socket files exists.
struct SessionInfo {
  std::string name;
  bool running = false;
  friend bool operator==(const SessionInfo&, const SessionInfo&) = default;
};

// The daemon home: DASKO_HOME, else HOME/.dasko, else the relative ".dasko".
std::filesystem::path config_dir();
// The same, read from `env` (a worker's copy) instead of the process's environment.
std::filesystem::path config_dir(const Environment& env);
// The client's configuration directory: KORVO_HOME, else HOME/.korvo, else the relative ".korvo".
std::filesystem::path korvo_config_dir();

// No name: the daemon home; a name: home/sessions/<name> (not validated here).
std::filesystem::path session_dir_for(std::optional<std::string_view> session);
// The session's "dasko.sock", shortened when too long for a socket address.
std::filesystem::path api_socket_path_for(std::optional<std::string_view> session);
// The session's "dasko-client.sock" under `home`, shortened when too long.
std::filesystem::path client_socket_path_under(const std::filesystem::path& home,
                                               std::optional<std::string_view> session);

// Paths of 100 bytes or more become <short_socket_dir()>/<fnv1a-64 hex>-<suffix>.sock.
std::filesystem::path shorten_socket_path(const std::filesystem::path& path,
                                          std::string_view suffix);
// The shared temporary directory of shortened socket paths: "/tmp/dasko-<euid>". (macOS keeps
// these under /private/tmp; Linux has no such directory.)
std::filesystem::path short_socket_dir();

// DASKO_SESSION when set to a valid name other than "default"; otherwise the default session.
std::optional<std::string> active_session();

// "default", or 1 to 64 bytes of ASCII letters, digits, '-', '.' and '_' other than "." and "..".
std::expected<void, Error> validate_session(std::string_view name);

// "default" first, then the valid session directories under home/sessions, sorted bytewise.
std::vector<SessionInfo> list_session_infos(const std::filesystem::path& home);

// The daemon home and session that an explicit client socket path belongs to, if recognisable.
std::optional<std::pair<std::filesystem::path, std::optional<std::string>>> split_client_socket(
    const std::filesystem::path& socket_path);

// A fresh "adjective-noun" name not in `in_use`, else "session-N".
std::string generate_session_name(std::span<const std::string> in_use);
// The same, from an explicit generator seed (the clock and pid give the seed above).
std::string generate_session_name_from_seed(std::span<const std::string> in_use,
                                            unsigned __int128 seed);

// DASKO_BIN as given, else the first regular file named "dasko" on PATH, in ~/.local/bin,
// ~/.cargo/bin, /opt/homebrew/bin or /usr/local/bin; a copy in the provisioning cache only when
// nothing else is found.
std::optional<std::filesystem::path> dasko_binary();
// The same, with DASKO_BIN, PATH and HOME read from `env` (a worker's copy).
std::optional<std::filesystem::path> dasko_binary(const Environment& env);
// Whether the resolved path lies under a "/dasko/remote/" provisioning cache.
bool is_provisioning_cache(const std::filesystem::path& path);

// The daemon binary with "--session <name>" when named, DASKO_HOME set and DASKO_SESSION removed.
Command dasko_command(const std::filesystem::path& binary, const std::filesystem::path& home,
                      std::optional<std::string_view> session);

}  // namespace korvo_client::discovery
