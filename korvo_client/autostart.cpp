#include "korvo_client/autostart.h"

#include <string>
#include <thread>

#include "korvo_client/child_process.h"
#include "korvo_client/discovery.h"
#include "korvo_client/log.h"
#include "korvo_client/transport.h"

namespace korvo_client::autostart {
namespace {

namespace fs = std::filesystem;

// Any failure to connect, a refusal or a permission problem included, means "not running".
bool server_answers(const fs::path& socket) {
  return transport::Stream::connect(socket).has_value();
}

}  // namespace

std::expected<void, Error> ensure_server(const ConnectTarget& target) {
  return ensure_server(target, Environment::current());
}

std::expected<void, Error> ensure_server(const ConnectTarget& target, const Environment& env) {
  if (target.socket) {
    auto split = discovery::split_client_socket(*target.socket);
    if (!split) return std::unexpected(Error(error::NotFound{*target.socket}));
    const auto& [home, session] = *split;
    return ensure_server_for(home, session, env);
  }
  return ensure_server_for(discovery::config_dir(env), target.session, env);
}

std::expected<void, Error> ensure_server_for(const fs::path& home,
                                             std::optional<std::string_view> session) {
  return ensure_server_for(home, session, Environment::current());
}

std::expected<void, Error> ensure_server_for(const fs::path& home,
                                             std::optional<std::string_view> session,
                                             const Environment& env) {
  return internal::ensure_server_for(home, session, kSocketWait, env);
}

std::expected<void, Error> internal::ensure_server_for(const fs::path& home,
                                                       std::optional<std::string_view> session,
                                                       std::chrono::milliseconds socket_wait) {
  return ensure_server_for(home, session, socket_wait, Environment::current());
}

std::expected<void, Error> internal::ensure_server_for(const fs::path& home,
                                                       std::optional<std::string_view> session,
                                                       std::chrono::milliseconds socket_wait,
                                                       const Environment& env) {
  const fs::path socket = discovery::client_socket_path_under(home, session);
  if (server_answers(socket)) return {};
  const auto binary = discovery::dasko_binary(env);
  if (!binary) return std::unexpected(Error(error::NotFound{socket}));

  // dasko_command also drops DASKO_SESSION: with it inherited, a daemon told "--session work"
  // could still read another session from the variable, and one started for the default session
  // (no "--session") would start the variable's session instead.
  Command start = discovery::dasko_command(*binary, home, session).arg("server").arg("start");
  // Truecolor unless the user's environment says anything at all (an empty value included).
  if (!env.get("COLORTERM")) start.env("COLORTERM", "truecolor");
  start.inherit(env);
  auto done = child_process::run(start);
  if (!done) return std::unexpected(Error(error::ServerStart{done.error().message()}));
  if (!done->success()) {
    std::string text = done->stderr_text();
    if (text.empty()) text = "server start failed";
    return std::unexpected(Error(error::ServerStart{std::move(text)}));
  }

  const auto deadline = std::chrono::steady_clock::now() + socket_wait;
  for (;;) {
    if (server_answers(socket)) {
      log::info("korvo_client::autostart", "started Dasko server", {{"path", socket.string()}});
      return {};
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::unexpected(Error(error::ServerStart{"server did not create " + socket.string()}));
    }
    std::this_thread::sleep_for(kSocketRetry);
  }
}

std::expected<void, Error> run_session_command(const fs::path& home, std::string_view verb,
                                               std::string_view name) {
  if (auto valid = discovery::validate_session(name); !valid) return valid;
  const auto binary = discovery::dasko_binary();
  if (!binary) return std::unexpected(Error(error::NotFound{home}));
  // No "--session": the name is the command's argument. DASKO_SESSION is dropped as for a start.
  Command command = discovery::dasko_command(*binary, home, std::nullopt)
                        .arg("session")
                        .arg(std::string(verb))
                        .arg(std::string(name));
  auto done = child_process::run(command);
  if (!done) return std::unexpected(Error(error::Control{done.error().message()}));
  if (!done->success()) {
    std::string text = done->stderr_text();
    if (text.empty()) text = "session " + std::string(verb) + " failed";
    return std::unexpected(Error(error::Control{std::move(text)}));
  }
  return {};
}

}  // namespace korvo_client::autostart
