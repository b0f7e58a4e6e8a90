// korvo_client/autostart.h — makes sure a daemon server listens for a session before a window
// attaches, starting the daemon binary when the session's client socket does not answer, and runs
// the daemon's commands that stop or delete a session. Every call blocks (a start up to about
// 15 s): worker threads only.
//   if (auto started = autostart::ensure_server(target); !started) show(started.error());
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "korvo_client/connect_target.h"
#include "korvo_client/environment.h"
#include "korvo_client/error.h"

namespace korvo_client::autostart {

// How long a started server has to create its socket.
inline constexpr std::chrono::seconds kSocketWait{15};
// Between two looks for the socket.
inline constexpr std::chrono::milliseconds kSocketRetry{100};

// For an explicit socket path, the home and session it belongs to (NotFound when it cannot be
// placed); otherwise the daemon home and the target's session.
std::expected<void, Error> ensure_server(const ConnectTarget& target);
// The same with everything taken from the environment (the daemon home, the binary, the
// server's own environment) read from `env`: a worker passes the copy made where it started.
std::expected<void, Error> ensure_server(const ConnectTarget& target, const Environment& env);

// Succeeds at once when the session's client socket answers; otherwise runs
// "<dasko> [--session S] server start" with DASKO_HOME set and waits for the socket.
std::expected<void, Error> ensure_server_for(const std::filesystem::path& home,
                                             std::optional<std::string_view> session);
std::expected<void, Error> ensure_server_for(const std::filesystem::path& home,
                                             std::optional<std::string_view> session,
                                             const Environment& env);

// Runs "<dasko> session <verb> <name>" ("stop" or "delete") with DASKO_HOME set.
std::expected<void, Error> run_session_command(const std::filesystem::path& home,
                                               std::string_view verb, std::string_view name);

namespace internal {
// ensure_server_for with the socket wait given, so tests need not wait 15 s.
std::expected<void, Error> ensure_server_for(const std::filesystem::path& home,
                                             std::optional<std::string_view> session,
                                             std::chrono::milliseconds socket_wait);
std::expected<void, Error> ensure_server_for(const std::filesystem::path& home,
                                             std::optional<std::string_view> session,
                                             std::chrono::milliseconds socket_wait,
                                             const Environment& env);
}  // namespace internal

}  // namespace korvo_client::autostart
