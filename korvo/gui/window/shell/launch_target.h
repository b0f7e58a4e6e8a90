// korvo/gui/window/shell/launch_target.h — which daemon session a new window attaches to. Without
// an explicit choice (or with only the environment's own session) the last session the person used
// wins while it still runs; and the request socket of a target, which the menu-bar feed, the
// first-run configuration and the window's agent feed all talk to.
//   auto target = resolve_launch_target(cx.launch, settings.last_session, cx.daemon_home);
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "korvo/gui/window/shell/start_context.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {

// The last-session rule over a given environment session and session list (a pure step, tested
// on its own): it applies when neither session nor socket was given and `env_session` is unset, or
// when `session` equals `env_session` and no socket was given; then a running listed session named
// by `last_session` is returned ("default" as no session). Otherwise `launch` unchanged.
LaunchTarget resolve_launch_target(const LaunchTarget& launch,
                                   const std::optional<std::string>& last_session,
                                   const std::optional<std::string>& env_session,
                                   std::span<const korvo_client::discovery::SessionInfo> sessions);
// The same, reading DASKO_SESSION and listing the sessions of `daemon_home` (a directory scan:
// off the UI thread once windows are open).
LaunchTarget resolve_launch_target(const LaunchTarget& launch,
                                   const std::optional<std::string>& last_session,
                                   const std::filesystem::path& daemon_home);

// Where a target's daemon lives: with a socket, the home and session it splits into (else the
// daemon home and no session); without, the daemon home and the target's session.
struct TargetHome {
  std::filesystem::path home;
  std::optional<std::string> session;
  // dasko.sock in the home without a session, else in home/sessions/<name>; shortened as the
  // daemon does when the path is too long for a socket.
  std::filesystem::path api_socket() const;
};
TargetHome target_home(const LaunchTarget& target, const std::filesystem::path& daemon_home);

}  // namespace korvo::gui
