/*
 * Decides which session a window attaches to and where that session's daemon lives. A launch
 * request first passes the last-session rule, then a check that the remembered session still runs;
 * failing either returns the request unchanged. The resulting target goes through target_home(),
 * whose home and session api_socket() turns into a socket path. An absent session stands for the
 * default one throughout.
 */
#include "korvo/gui/window/shell/launch_target.h"

#include <algorithm>

namespace korvo::gui {
namespace {

namespace discovery = korvo_client::discovery;

bool last_session_rule_applies(const LaunchTarget& launch,
                               const std::optional<std::string>& env_session) {
  if (launch.socket) return false;
  if (!launch.session) return !env_session;
  // A session equal to the environment's counts as inherited, not chosen: "work" with "work"
  // applies the rule, while "work" with an unset environment does not.
  return launch.session == env_session;
}

}  // namespace

LaunchTarget resolve_launch_target(const LaunchTarget& launch,
                                   const std::optional<std::string>& last_session,
                                   const std::optional<std::string>& env_session,
                                   std::span<const discovery::SessionInfo> sessions) {
  if (!last_session_rule_applies(launch, env_session) || !last_session) return launch;
  const bool running = std::any_of(sessions.begin(), sessions.end(), [&](const auto& info) {
    return info.name == *last_session && info.running;
  });
  if (!running) return launch;
  // The default session is expressed as no session, since api_socket() would otherwise look in
  // home/sessions/default rather than in the home itself.
  if (*last_session == "default") return LaunchTarget{};
  return LaunchTarget{*last_session, std::nullopt};
}

LaunchTarget resolve_launch_target(const LaunchTarget& launch,
                                   const std::optional<std::string>& last_session,
                                   const std::filesystem::path& daemon_home) {
  const auto env_session = discovery::active_session();
  // Tested here as well as in the overload below it, so that an explicit choice or a missing last
  // session costs no directory scan.
  if (!last_session_rule_applies(launch, env_session) || !last_session) return launch;
  const auto sessions = discovery::list_session_infos(daemon_home);
  return resolve_launch_target(launch, last_session, env_session, sessions);
}

std::filesystem::path TargetHome::api_socket() const {
  const std::filesystem::path dir = session ? home / "sessions" / *session : home;
  return discovery::shorten_socket_path(dir / "dasko.sock", "api");
}

TargetHome target_home(const LaunchTarget& target, const std::filesystem::path& daemon_home) {
  if (target.socket) {
    if (auto split = discovery::split_client_socket(*target.socket)) {
      return TargetHome{split->first, split->second};
    }
    // A socket that can't be split also drops `target.session`: the socket takes precedence over
    // it in either case.
    return TargetHome{daemon_home, std::nullopt};
  }
  return TargetHome{daemon_home, target.session};
}

}  // namespace korvo::gui
