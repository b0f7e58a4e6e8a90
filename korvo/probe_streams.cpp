// korvo/probe_streams.cpp — the probes of the request API and of saved machines: --probe-uhp
// (one terminal's text), --probe-feed (the control feed) and --probe-machine (a remote session
// over ssh).
#include <fmt/format.h>

#include <thread>

#include "korvo/probe.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/ansi.h"
#include "korvo_client/autostart.h"
#include "korvo_client/connection.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"
#include "korvo_client/uhp.h"

namespace korvo::probe {
namespace {

using namespace internal;
namespace control = korvo_client::control;
namespace uhp = korvo_client::uhp;
namespace sm = korvo_client::server_message;
using Clock = std::chrono::steady_clock;

// The request API socket the target's daemon serves.
std::filesystem::path api_socket_of(const korvo_client::ConnectTarget& target) {
  // An explicit socket is mapped by its file name alone; discovery is asked only when the target
  // names a session and no socket.
  if (target.socket) return api_socket_beside(*target.socket);
  return korvo_client::discovery::api_socket_path_for(target.session);
}

// At most `count` code points of `text` (a shorter text whole).
std::string first_chars(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  // Each turn takes one byte and then the UTF-8 continuation bytes after it, those of the form
  // 10xxxxxx. For "é1" and a count of 1 it takes C3, then A9, and stops before "1". Cutting by
  // bytes could split a character and print broken text.
  for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(text.substr(0, end));
}

// Joins the runs' text and leaves their styling behind, so the output carries no colours.
std::string plain_text(const korvo_client::ansi::Line& line) {
  std::string out;
  for (const auto& run : line) out += run.text;
  return out;
}

std::string agents_text(const std::vector<control::AgentInfo>& agents) {
  std::string out;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    if (i > 0) out += ", ";
    out += agents[i].agent + "/" + agents[i].status;
  }
  return out;
}

// The active tab gets a star directly after its label, as in "main*, 2".
std::string tabs_text(const std::vector<control::Tab>& tabs) {
  std::string out;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (i > 0) out += ", ";
    out += tabs[i].label();
    if (tabs[i].active) out += '*';
  }
  return out;
}

}  // namespace

// Works in two stages over one client: the inventory lists the terminals, then an observer on the
// chosen one delivers a single frame. The listing stays printed when the second stage fails.
std::expected<void, cli::Failure> run_probe_uhp(const korvo_client::ConnectTarget& target,
                                                const std::optional<std::string>& pane,
                                                std::FILE* out, const ProbeTimes&) {
  // This probe opens no session connection, so it has the server started here before it talks to
  // the API socket.
  if (auto running = korvo_client::autostart::ensure_server(target); !running) {
    return std::unexpected(failure_of(running.error()));
  }
  const std::filesystem::path socket = api_socket_of(target);
  uhp::UhpClient client{std::nullopt, control::Endpoint(control::UnixEndpoint{socket})};
  auto inventory = client.inventory();
  if (!inventory) return std::unexpected(failure_of(inventory.error()));
  fmt::print(out, "uhp: {} live terminal(s) at {}\n", inventory->terminals.size(), socket.string());
  for (const auto& t : inventory->terminals) {
    fmt::print(out, "  pane {:<4} {:<8} {:<28} {}\n", t.pane_id, first_chars(t.terminal_id, 8),
               t.terminal_title, t.cwd);
  }
  // Flushed before the wait for a frame, so the list is visible even while the observe stream
  // stays silent.
  std::fflush(out);

  // Points into inventory->terminals, so the inventory must stay alive and unchanged until observe
  // has been called.
  const uhp::TerminalInfo* chosen = nullptr;
  for (const auto& t : inventory->terminals) {
    // Without a pane the first terminal matches at once, and the short circuit keeps *pane from
    // being read while it is empty.
    if (!pane || t.pane_id == *pane) {
      chosen = &t;
      break;
    }
  }
  // Reached with an empty inventory or an unknown pane; the message tells which, as a given pane
  // is named in it.
  if (chosen == nullptr) {
    return std::unexpected(cli::Failure{{pane ? fmt::format("no live terminal in pane {}", *pane)
                                              : std::string("no live terminals to observe")}});
  }

  constexpr std::uint16_t kObservedLines = 60;
  auto observer = client.observe(inventory->server_generation, *chosen, kObservedLines, true);
  if (!observer) return std::unexpected(failure_of(observer.error()));
  auto frame = observer->next_frame();
  if (!frame) return std::unexpected(failure_of(frame.error()));
  // next_frame has two layers: the outer one carries an error, the inner one is empty when the
  // stream ended without a frame. Both must be checked before the double dereference below.
  if (!*frame) return std::unexpected(cli::Failure{{"the observe stream ended before a frame"}});
  const uhp::TerminalFrame& shown = **frame;
  fmt::print(out, "frame rev {} lines {} bytes {} truncated {}\n", shown.content_revision,
             shown.lines, shown.text.size(), shown.truncated);
  const auto lines = korvo_client::ansi::parse(shown.text, shown.lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Rows count from 1 and are right-aligned to three places, so the first starts with "  1|" and
    // the bars line up through row 999.
    fmt::print(out, "{:>3}|{}\n", i + 1, plain_text(lines[i]));
  }
  return {};
}

// The feed runs beside this loop, which only polls it. An empty poll is no error, and a feed that
// sends nothing still ends in success with a count of 0.
std::expected<void, cli::Failure> run_probe_feed(const korvo_client::ConnectTarget& target,
                                                 std::FILE* out, const ProbeTimes& times) {
  if (auto running = korvo_client::autostart::ensure_server(target); !running) {
    return std::unexpected(failure_of(running.error()));
  }
  const std::filesystem::path socket = api_socket_of(target);
  auto feed = control::AgentFeed::start(control::Endpoint(control::UnixEndpoint{socket}),
                                        /*remote=*/false, /*light=*/false);
  fmt::print(out, "feed: watching {}\n", socket.string());
  std::fflush(out);

  std::uint64_t updates = 0;
  const auto end = Clock::now() + times.feed_window;
  while (Clock::now() < end) {
    // One snapshot at most is taken per turn, so a 3000 ms window with 50 ms polls prints about 60
    // updates at the most. The sleep follows the check, so the loop can overrun its end by one
    // poll.
    if (auto snapshot = feed.try_recv()) {
      ++updates;
      fmt::print(out, "update {}: agents [{}] bar [{}] tabs [{}]\n", updates,
                 agents_text(snapshot->agents), snapshot->bar_widgets.size(),
                 tabs_text(snapshot->tabs));
      // Output to a pipe or file is block-buffered, so without this the updates would show up only
      // in bursts or at the end.
      std::fflush(out);
    }
    std::this_thread::sleep_for(times.feed_poll);
  }
  fmt::print(out, "{} update(s) in 3s\n", updates);
  return {};
}

std::expected<void, cli::Failure> run_probe_machine(const std::string& id, std::FILE* out,
                                                    const ProbeTimes& times) {
  namespace machines = korvo_client::machines;
  const auto saved = machines::list_machines(korvo_client::discovery::config_dir(),
                                             korvo_client::discovery::active_session());
  // The iterator points into `saved`, which has to outlive the connect call below. An unknown id
  // returns before any line is printed or any connection is made.
  const auto found = std::find_if(saved.begin(), saved.end(),
                                  [&](const machines::MachineInfo& m) { return m.id == id; });
  if (found == saved.end()) {
    return std::unexpected(cli::Failure{{fmt::format("no saved machine `{}`", id)}});
  }
  fmt::print(out, "machine {} → {} (binary {})\n", found->id, found->destination,
             found->remote_binary);
  std::fflush(out);

  auto connection = machines::connect_machine(*found, kMachineColumns, kMachineRows);
  if (!connection) return std::unexpected(failure_of(connection.error()));
  if (auto asked = connection->request_workspace_dock(); !asked) {
    return std::unexpected(failure_of(asked.error()));
  }
  fmt::print(out, "attached: boot {} session {}\n", connection->boot_id(), connection->session());
  std::fflush(out);

  korvo_client::surface::Surface surface;
  std::vector<korvo_client::ShellWorkspace> workspaces;
  const auto deadline = Clock::now() + times.machine_wait;
  // An empty workspace list does not end the wait: a daemon may send [] first and the real list
  // later. Only a non-empty list or the deadline stops the loop.
  for (auto now = Clock::now(); workspaces.empty() && now < deadline; now = Clock::now()) {
    const auto wait = std::min<Clock::duration>(times.receive, deadline - now);
    // Rounded up as in run_probe, so a last fraction of a millisecond does not become a wait of 0.
    auto batch = connection->recv_timeout(std::chrono::ceil<std::chrono::milliseconds>(wait));
    if (!batch) {
      return std::unexpected(
          cli::Failure{{fmt::format("disconnected: {}", batch.error().message())}});
    }
    for (const auto& event : *batch) {
      const auto* message = std::get_if<korvo_client::ServerMessage>(&event);
      if (message == nullptr) continue;
      surface.apply(*message);
      // Each list replaces the one before, and the batch is read to its end, so the newest list in
      // it counts. If that one is empty, the wait goes on.
      if (const auto* list = std::get_if<sm::Workspaces>(message)) workspaces = list->workspaces;
    }
  }
  // When the deadline passes without a list this prints "0 workspace(s):" and the probe still
  // succeeds; only a failed receive is an error.
  fmt::print(out, "{} workspace(s):\n", workspaces.size());
  for (const auto& w : workspaces) {
    fmt::print(out, "  {:<4} {:<28} {}\n", w.index, w.name, w.cwd);
  }
  return {};
}

}  // namespace korvo::probe
