#include "tools/remote_access/remote_access_tool.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <thread>

#include "korvo/gui/remote_access/clock.h"
#include "korvo/gui/remote_access/control.h"

namespace korvo::tools::remote_access {
namespace {

namespace agent = korvo_client::agent_service;
using gui::remote_access::Control;
using gui::remote_access::ConnectorPhase;
using gui::remote_access::RemoteAccessSnapshot;

constexpr std::string_view kUsage =
    "usage: korvo-remote-access on|off|restart|code LEVEL|snapshot\n"
    "  LEVEL is view, control or operate\n";
// Long enough for one pass of the poll, which runs every 2 s for the tool.
constexpr auto kSettle = gui::remote_access::kActiveInterval + std::chrono::seconds(1);
constexpr auto kWorkerWait = std::chrono::seconds(60);

std::string_view phase_word(ConnectorPhase phase) {
  switch (phase) {
    case ConnectorPhase::Off: return "Off";
    case ConnectorPhase::Starting: return "Starting";
    case ConnectorPhase::Running: return "Running";
  }
  return "Off";
}

std::optional<agent::Level> level_named(std::string_view word) {
  if (word == "view") return agent::Level::View;
  if (word == "control") return agent::Level::Control;
  if (word == "operate") return agent::Level::Operate;
  return std::nullopt;
}

ToolResult usage() { return {2, std::string(kUsage)}; }

ToolResult finish(const RemoteAccessSnapshot& snapshot) {
  return {snapshot.error ? 1 : 0, describe(snapshot)};
}

// Waits for the command's worker, then, while remote access is on, for one pass of the poll.
RemoteAccessSnapshot settled(Control& control, bool poll_running) {
  control.wait_idle(kWorkerWait);
  if (!poll_running) return control.snapshot();
  const auto deadline = std::chrono::steady_clock::now() + kSettle;
  auto now = control.snapshot();
  while (now.phase == ConnectorPhase::Starting && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    now = control.snapshot();
  }
  return now;
}

}  // namespace

std::string describe(const RemoteAccessSnapshot& s) {
  std::string out = fmt::format("phase: {}\n", phase_word(s.phase));
  if (s.error) out += fmt::format("error: {}\n", *s.error);
  if (s.minting) out += "minting a code\n";
  if (s.status) {
    const auto& st = *s.status;
    out += fmt::format("connector: {} ({}), {}\n", st.label, st.endpoint_id,
                       st.up ? "up" : fmt::format("down: {}", st.error.value_or("")));
    if (st.restart_needed) out += "restart needed\n";
    for (const auto& d : st.devices) {
      out += fmt::format("device: {} {} {}\n", d.endpoint_id, d.label.empty() ? "-" : d.label,
                         agent::level_word(d.level));
    }
  }
  if (s.pairing_code) {
    const auto& c = *s.pairing_code;
    out += fmt::format("code: {} ({}, expires at {})\nlink: {}\n", c.code,
                       agent::level_word(c.level), c.expires_at, c.link);
  }
  for (const auto& line : s.log_lines) out += fmt::format("log: {}\n", line);
  return out;
}

ToolResult run(const std::vector<std::string>& args) {
  if (args.empty()) return usage();
  const std::string& command = args[0];
  const std::size_t words = command == "code" ? 2 : 1;
  if (args.size() != words) return usage();

  if (command == "snapshot") {
    RemoteAccessSnapshot now;
    now.status = agent::status();
    now.phase = now.status ? ConnectorPhase::Running : ConnectorPhase::Off;
    return finish(now);
  }

  Control control(gui::remote_access::system_clock(), [] { return true; });
  if (command == "on") {
    control.turn_on(false);
    return finish(settled(control, true));
  }
  if (command == "off") {
    control.turn_off();
    return finish(settled(control, false));
  }
  if (command == "restart") {
    control.restart();
    return finish(settled(control, false));
  }
  if (command == "code") {
    const auto level = level_named(args[1]);
    if (!level) return usage();
    control.new_code(*level);
    return finish(settled(control, false));
  }
  return usage();
}

}  // namespace korvo::tools::remote_access
