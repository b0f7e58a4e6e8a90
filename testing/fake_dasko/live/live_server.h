// testing/fake_dasko/live/live_server.h — the live daemon put together: what it starts from (the
// saved state in its session folder, its agent table, the environment its panes get), and its
// two sockets served from one daemon loop. The command line (command_line.cpp) binds the sockets
// and owns the process; this is everything after that.
//   auto plan = plan_live("work", daemon_home, session_dir, std::nullopt);
//   auto servers = serve_live(std::move(client_socket), std::move(api_socket), *plan, log);
#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/connection_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/live/daemon_loop.h"

namespace korvo_testing::fake_dasko::live {

// In the session's folder: the state the daemon keeps.
inline constexpr std::string_view kStateFileName = "live-state.json";
// In the daemon's home: {"<agent kind>": "<program>"}, the programs that stand in for agents.
inline constexpr std::string_view kAgentTableName = "agents.json";

struct LivePlan {
  LiveOptions options;
  std::optional<SessionState> saved;
};

// What the daemon of `session` starts from: the state saved in `session_dir` (a state that does
// not read is refused, never overwritten), the agent table of `daemon_home`, this process's
// environment for the panes, $SHELL (else /bin/sh), and the first workspace at `home`.
std::expected<LivePlan, std::string> plan_live(std::string session,
                                               const std::filesystem::path& daemon_home,
                                               const std::filesystem::path& session_dir,
                                               const std::filesystem::path& home);

// The running daemon: its loop and the servers of its two sockets, ended in the order that lets
// every connection finish before the session it talks to.
class LiveServers {
 public:
  static std::expected<std::unique_ptr<LiveServers>, std::string> start(
      korvo_client::UniqueFd client_socket, korvo_client::UniqueFd api_socket, LivePlan plan,
      const EventLog& log);
  ~LiveServers();

 private:
  LiveServers() = default;
  std::unique_ptr<DaemonLoop> loop_;
  std::unique_ptr<ConnectionServer> api_;
  std::unique_ptr<ConnectionServer> sessions_;
};

}  // namespace korvo_testing::fake_dasko::live
