// korvo/probe.cpp — the session probe (--probe, --probe-workspaces, --probe-menu) and the helpers
// every probe prints with.
#include "korvo/probe.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <variant>

#include "korvo_client/connection.h"
#include "korvo_client/control.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/discovery.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/shell_sidebars.h"
#include "korvo_client/strict_json.h"
#include "korvo_client/surface.h"

namespace korvo::probe {
namespace internal {

namespace fs = std::filesystem;
namespace sm = korvo_client::server_message;
namespace cm = korvo_client::client_message;

cli::Failure failure_of(const korvo_client::Error& error) {
  cli::Failure failure{{error.message()}};
  // The suffix test reads the message already stored in the chain. A message "open x: no disk"
  // with the cause "no disk" stays one entry, while "open x" with the same cause becomes two, so
  // the reason is printed once.
  if (auto cause = error.source(); cause && !failure.chain.front().ends_with(*cause)) {
    failure.chain.push_back(*std::move(cause));
  }
  return failure;
}

fs::path api_socket_beside(const fs::path& client_socket) {
  if (client_socket.filename() == "dasko-client.sock") {
    return client_socket.parent_path() / "dasko.sock";
  }
  return client_socket;
}

// Three sources are tried in order: the session's own path when the target names no socket, then
// the home and session that discovery reads out of the socket path, then the plain neighbour rule
// of api_socket_beside.
fs::path session_api_socket(const korvo_client::ConnectTarget& target) {
  namespace discovery = korvo_client::discovery;
  if (!target.socket) return discovery::api_socket_path_for(target.session);
  if (auto place = discovery::split_client_socket(*target.socket)) {
    auto& [home, session] = *place;
    // Without a session the socket lies in the home itself: home /h gives /h/dasko.sock, and
    // session "work" gives /h/sessions/work/dasko.sock. The joined path then goes through
    // discovery's shortening, as Unix socket addresses have room for only about a hundred bytes.
    const fs::path dir = session ? home / "sessions" / *session : home;
    return discovery::shorten_socket_path(dir / "dasko.sock", "api");
  }
  return api_socket_beside(*target.socket);
}

std::string agent_label(const korvo_client::control::AgentInfo& agent) {
  // A title that is set wins even when it is empty; the name, by contrast, must hold text to be
  // used.
  if (agent.agent_session_title) return *agent.agent_session_title;
  if (!agent.name.empty()) return agent.name;
  std::string_view cwd = agent.cwd;
  // Each pass cuts the path at its last slash, which skips trailing slashes. "/src/api/" first
  // yields an empty part and becomes "/src/api", then yields "api". "/" shrinks to nothing, so the
  // loop ends and the agent's kind is used. A path without a slash returns on its first pass, so
  // the cut below always has a real position.
  while (!cwd.empty()) {
    const std::size_t slash = cwd.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? cwd : cwd.substr(slash + 1);
    if (!last.empty()) return std::string(last);
    cwd = cwd.substr(0, slash);
  }
  return agent.agent;
}

// An empty list gives "[]". Quotes inside a text are escaped, so a dock named "q" with its quotes
// prints as "\"q\"" and the separators stay unambiguous.
std::string debug_list(std::span<const std::string> texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    korvo_client::strict_json::append_debug_quoted(out, texts[i]);
  }
  out += ']';
  return out;
}

// Works on its own copy, so the sidebars the caller received keep their docks and revision.
korvo_client::ShellSidebars without_agents_dock(korvo_client::ShellSidebars sidebars) {
  sidebars.layout =
      korvo_client::without_dock(std::move(sidebars.layout), korvo_client::kAgentsDock);
  // Revision 4 goes back as 5. At the largest value it stays put, because an unsigned increment
  // would wrap to 0 and make the layout look older than all others.
  if (sidebars.revision < std::numeric_limits<std::uint64_t>::max()) ++sidebars.revision;
  return sidebars;
}

// Width 30 gives column 26, and widths 0 to 4 give 0. Without the guard, width 3 would compute -1
// and the cast would turn it into 65535.
std::uint16_t menu_click_column(std::uint16_t dock_width) {
  return dock_width < 4 ? 0 : static_cast<std::uint16_t>(dock_width - 4);
}

std::string optional_block(const std::optional<korvo_client::ShellDockBlock>& block) {
  if (!block) return "None";
  return fmt::format("Some({},{},{},{})", block->x, block->y, block->width, block->height);
}

// The result has frame.height entries even when cells are missing: with width 5, height 2 and 7
// cells, the second row holds two symbols. Rows wholly past the last cell become empty strings.
std::vector<std::string> screen_rows(const korvo_protocol::frame::FrameData& frame) {
  std::vector<std::string> rows;
  rows.reserve(frame.height);
  for (std::size_t row = 0; row < frame.height; ++row) {
    std::string line;
    for (std::size_t column = 0; column < frame.width; ++column) {
      const std::size_t at = row * frame.width + column;
      // A frame whose cells fall short of its size shows what it has.
      if (at >= frame.cells.size()) break;
      const std::string_view symbol = frame.cells[at].symbol;
      line += symbol.empty() ? std::string_view(" ") : std::string_view(symbol);
    }
    rows.push_back(std::move(line));
  }
  return rows;
}

}  // namespace internal

namespace {

using namespace internal;
namespace sm = korvo_client::server_message;
namespace cm = korvo_client::client_message;
namespace control = korvo_client::control;
using Clock = std::chrono::steady_clock;

void print_screen(std::FILE* out, const korvo_protocol::frame::FrameData& frame) {
  for (const auto& row : screen_rows(frame)) fmt::print(out, "{}\n", row);
}

// One look at the control API: agents, bar widgets and tabs. Failures are printed, not returned.
void print_control_api(std::FILE* out, const std::filesystem::path& api_socket) {
  auto client = korvo_client::ControlClient::connect(api_socket);
  // The three requests share one client but stand alone: a daemon that does not know ui.bar.list
  // costs only the bar line, and the tabs are still asked for and listed.
  if (auto agents = control::agents(client)) {
    fmt::print(out, "control API agents: {}\n", agents->size());
    for (const auto& a : *agents) {
      fmt::print(out, "  {} {:<8} {:<16} {}\n", a.status, a.agent, agent_label(a),
                 a.workspace_name);
    }
  } else {
    fmt::print(out, "control API agents error: {}\n", agents.error().message());
  }
  if (auto widgets = control::bar_widgets(client)) {
    fmt::print(out, "control API bar widgets: {}\n", widgets->size());
  } else {
    fmt::print(out, "control API bar error: {}\n", widgets.error().message());
  }
  if (auto tabs = control::tabs(client)) {
    fmt::print(out, "control API tabs: {}\n", tabs->size());
    for (const auto& t : *tabs) {
      // An inactive tab still prints the space before its empty marker, so its line ends in
      // blanks; the tests compare that exactly.
      fmt::print(out, "  {} {:<12} {}\n", t.index, t.label(), t.active ? "[active]" : "");
    }
  } else {
    fmt::print(out, "control API tabs error: {}\n", tabs.error().message());
  }
}

// What the receive loop has already done once.
struct ProbeState {
  bool took_over = false;
  bool clicked = false;
};

void on_sidebars(std::FILE* out, const korvo_client::Connection& connection,
                 const korvo_client::ShellSidebars& sidebars, bool workspaces, ProbeState& state) {
  const auto& left = sidebars.layout.left;
  fmt::print(out, "sidebars: left docks {} width {} visible {}\n", debug_list(left.docks),
             left.width, left.visible);
  if (!workspaces || state.took_over) return;
  // Set before the send, so neither a failed send nor a later sidebars message leads to a second
  // takeover.
  state.took_over = true;
  // A failed send changes nothing the probe reports: the session goes on with its own layout.
  if (connection.send(cm::ShellSidebars{without_agents_dock(sidebars)})) {
    fmt::print(out, "-> sent sidebar takeover (agents dock removed)\n");
  }
}

void on_dock_rect(std::FILE* out, const korvo_client::Connection& connection,
                  const std::optional<korvo_client::ShellDockRect>& rect, bool menu,
                  ProbeState& state) {
  // A missing rectangle leaves state.clicked alone, so the first real rectangle after it can still
  // get the click.
  if (!rect) {
    fmt::print(out, "dock rect: none\n");
    return;
  }
  fmt::print(out, "dock rect: x={} y={} w={} h={} paths={}\n", rect->x, rect->y, rect->w, rect->h,
             rect->paths);
  fmt::print(out, "  session slot: {} button: {}\n", optional_block(rect->session_slot),
             optional_block(rect->button));
  if (!menu || state.clicked) return;
  state.clicked = true;
  const std::uint16_t column = menu_click_column(rect->w);
  fmt::print(out, "-> click Menu at ({}, 0)\n", column);
  using Kind = korvo_client::MouseKind::Kind;
  // A click is a press and then a release on the same cell, so Down must go out before Up. The
  // result of either send is ignored; a lost connection shows up at the next receive in run_probe.
  for (const Kind kind : {Kind::Down, Kind::Up}) {
    korvo_client::MouseInput input;
    input.kind = {kind, korvo_client::MouseButton::Left};
    input.column = column;
    input.row = 0;
    (void)connection.send(cm::Mouse{input});
  }
}

// Each message prints its full list again. A workspace without a branch shows "-" in that place.
void on_workspaces(std::FILE* out, const std::vector<korvo_client::ShellWorkspace>& list) {
  fmt::print(out, "workspace projection: {} entries\n", list.size());
  for (const auto& w : list) {
    fmt::print(out, "  {} {:<16} {} {}{}\n", w.id, w.name, w.branch.value_or("-"), w.cwd,
               w.active ? "  [active]" : "");
  }
}

}  // namespace

void drop_library_log() { spdlog::set_level(spdlog::level::off); }

// Connects, prints the start lines, then feeds every server message to a Surface and to the
// handlers above until a frame or the deadline ends the loop. Failures up to the dock request
// return before anything is printed; a later disconnect leaves the printed lines in place.
std::expected<void, cli::Failure> run_probe(const korvo_client::ConnectTarget& target,
                                            bool workspaces, bool menu, std::FILE* out,
                                            const ProbeTimes& times) {
  const std::filesystem::path socket = target.resolve();
  auto connection = korvo_client::connection::connect(target, kProbeColumns, kProbeRows);
  if (!connection) return std::unexpected(failure_of(connection.error()));
  if (workspaces) {
    if (auto asked = connection->request_workspace_dock(); !asked) {
      return std::unexpected(failure_of(asked.error()));
    }
  }
  fmt::print(out, "attached to {} ({})\n", socket.string(), target.label());
  fmt::print(out, "server boot {} session {}\n", connection->boot_id(), connection->session());
  if (workspaces) print_control_api(out, session_api_socket(target));
  std::fflush(out);

  // The clock starts after the control API requests, so slow replies there do not shorten the time
  // spent listening.
  const auto deadline = Clock::now() + (workspaces ? times.workspaces_window : times.attach_window);
  korvo_client::surface::Surface surface;
  ProbeState state;
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    const auto wait = std::min<Clock::duration>(times.receive, deadline - now);
    // Rounded up because the receive takes whole milliseconds: with 0.4 ms left, truncation would
    // give a wait of 0 and the loop would spin until the deadline. Rounding up waits 1 ms instead.
    auto batch = connection->recv_timeout(std::chrono::ceil<std::chrono::milliseconds>(wait));
    if (!batch) {
      return std::unexpected(
          cli::Failure{{fmt::format("disconnected: {}", batch.error().message())}});
    }
    for (const auto& event : *batch) {
      const auto* message = std::get_if<korvo_client::ServerMessage>(&event);
      if (message == nullptr) continue;  // the connection's own start and end
      // Applied before the handlers and the frame check, so surface.frame already includes this
      // message. A frame "hello" followed by a diff that puts "J" in cell 0 reads "Jello".
      surface.apply(*message);
      std::visit(
          korvo_client::Overloaded{
              [&](const sm::ShellSidebars& m) {
                on_sidebars(out, *connection, m.sidebars, workspaces, state);
              },
              [&](const sm::DockRect& m) { on_dock_rect(out, *connection, m.rect, menu, state); },
              [&](const sm::Workspaces& m) { on_workspaces(out, m.workspaces); },
              [](const auto&) {},
          },
          *message);
      // The plain probe ends on the first frame, even in the middle of a batch; the events after
      // it are not looked at.
      if (!workspaces && surface.frame) {
        print_screen(out, *surface.frame);
        return {};
      }
    }
    std::fflush(out);
  }
  // With `workspaces` this prints the screen as the last diff left it. The plain probe gets here
  // only when no frame came in its window, so it prints no screen and still succeeds.
  if (surface.frame) print_screen(out, *surface.frame);
  return {};
}

}  // namespace korvo::probe
