// korvo/probe.h — the headless probes of the command line: each exercises one of the daemon links
// without a window, prints what it sees to `out`, one fact per line, and ends.
//   --probe             attach over the session protocol and print the first screen
//   --probe-workspaces  ... while claiming the workspaces dock (and taking over the sidebars)
//   --probe-menu        ... and open the daemon's Menu by a synthetic click
//   --probe-uhp         observe one terminal through the request API
//   --probe-feed        run the control feed for three seconds
//   --probe-machine ID  attach to a saved machine over ssh
// Failures come back as the entry's Failure, which it prints after "korvo: "; the lines printed
// before a failure stay printed. No logging is set up.
//   auto done = korvo::probe::run_probe(target, false, false, stdout);
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo/cli.h"
#include "korvo_client/connect_target.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/error.h"
#include "korvo_client/messages.h"
#include "korvo_protocol/frame.h"

namespace korvo::probe {

// How long the probes look and wait. The program keeps the defaults; tests shorten the windows.
struct ProbeTimes {
  std::chrono::milliseconds receive{200};             // each receive waits at most this long
  std::chrono::milliseconds attach_window{5000};      // --probe, after its start lines
  std::chrono::milliseconds workspaces_window{3000};  // --probe-workspaces, after its start lines
  std::chrono::milliseconds feed_window{3000};
  std::chrono::milliseconds feed_poll{50};
  std::chrono::milliseconds machine_wait{8000};  // for a non-empty workspace list
};

// The grid sizes the probes attach with.
inline constexpr std::uint16_t kProbeColumns = 159;
inline constexpr std::uint16_t kProbeRows = 43;
inline constexpr std::uint16_t kMachineColumns = 120;
inline constexpr std::uint16_t kMachineRows = 40;

// Drops every record of the library's log for the rest of the process: the probes run without
// logging set up, so that stdout and stderr carry only their own lines. The entry calls it before
// a probe runs.
void drop_library_log();

// Attaches to the target (starting its daemon when needed) and prints "attached to ..." and
// "server boot ...". Without `workspaces` it prints the first screen and ends, or after 5 s at
// the latest. With it, it asks for the workspaces dock, prints the control API's agents, bar
// widgets and tabs, reports sidebars, dock rectangles and workspace lists as they come, sends the
// sidebars back once without the "agents" dock, and prints the screen after 3 s; with `menu` it
// also clicks the dock's Menu once.
std::expected<void, cli::Failure> run_probe(const korvo_client::ConnectTarget& target,
                                            bool workspaces, bool menu, std::FILE* out,
                                            const ProbeTimes& times = {});

// Lists the target's live terminals through the request API, observes the one in `pane` (or the
// first) and prints its first frame as numbered plain-text rows.
std::expected<void, cli::Failure> run_probe_uhp(const korvo_client::ConnectTarget& target,
                                                const std::optional<std::string>& pane,
                                                std::FILE* out, const ProbeTimes& times = {});

// Runs the control feed on the target's API socket for 3 s and prints every snapshot it sends.
std::expected<void, cli::Failure> run_probe_feed(const korvo_client::ConnectTarget& target,
                                                 std::FILE* out, const ProbeTimes& times = {});

// Attaches to the saved machine `id` over ssh and prints its workspace list.
std::expected<void, cli::Failure> run_probe_machine(const std::string& id, std::FILE* out,
                                                    const ProbeTimes& times = {});

// The pieces the probes print, open to tests.
namespace internal {

// The entry's failure for a client error: its message, then its cause when the message does not
// already end with it.
cli::Failure failure_of(const korvo_client::Error& error);

// The request API socket that belongs to an explicit client socket: "dasko.sock" beside a socket
// named "dasko-client.sock"; any other path as it stands.
std::filesystem::path api_socket_beside(const std::filesystem::path& client_socket);

// The API socket of the session a target attaches to: for an explicit socket the session that
// discovery::split_client_socket finds (else api_socket_beside); else the session's own.
std::filesystem::path session_api_socket(const korvo_client::ConnectTarget& target);

// The title when there is one, else the name, else the last part of the folder, else the kind.
std::string agent_label(const korvo_client::control::AgentInfo& agent);

// `["files", "agents"]`: each text quoted and escaped, joined by ", ".
std::string debug_list(std::span<const std::string> texts);

// The sidebars sent back by --probe-workspaces: the "agents" dock (and its size at the same place)
// removed from both sides, the revision one higher (saturating).
korvo_client::ShellSidebars without_agents_dock(korvo_client::ShellSidebars sidebars);

// The column of the dock's Menu button: 4 cells in from the right edge, 0 for narrow docks.
std::uint16_t menu_click_column(std::uint16_t dock_width);

// "None" or "Some(x,y,w,h)".
std::string optional_block(const std::optional<korvo_client::ShellDockBlock>& block);

// One line per screen row, every cell's symbol in order, an empty symbol as one space.
std::vector<std::string> screen_rows(const korvo_protocol::frame::FrameData& frame);

}  // namespace internal

}  // namespace korvo::probe
