/*
 * Answers an agent's request to list, forward or stop ports on the machine the window shows. A
 * handler either returns a reply at once, or hands the reply slot to a worker thread and returns
 * nullopt to say the answer comes later. Forwarding marks the tab's forwards table as starting
 * before its worker runs, and that entry makes a repeated request fail until its state changes.
 * Listing only copies from the table, and stopping erases from it.
 */
#include "korvo/gui/ports_tab/ctl_ports.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <variant>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/gui/jobs/ports_jobs.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/ports_tab/port_rows.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_upkeep.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui::ports_tab {
namespace {

using Slot = std::shared_ptr<ctl::ReplySlot>;
using ports_tab::ForwardKey;

ctl::Reply ports_failure(std::string text) {
  return ctl::Reply{.ok = false, .error = std::move(text)};
}

// The window's machine, when it is not this computer.
const korvo_client::machines::MachineInfo* window_machine(const KorvoView& v) {
  // Null covers two cases, this computer and an endpoint for which no machine is found, so the
  // handlers test v.endpoint first to tell them apart.
  return v.endpoint ? find_machine(v.machines, *v.endpoint) : nullptr;
}

ports_tab::ForwardedPorts running_forwards(const ports_tab::Forwards& forwards,
                                           const std::string& machine) {
  // The worker gets this map by value, because the table itself belongs to the UI thread. Starting
  // and closed entries have no local port and are left out.
  ports_tab::ForwardedPorts out;
  for (const auto& [key, state] : forwards) {
    if (key.host != machine) continue;
    if (const auto* running = std::get_if<ports_tab::ForwardRunning>(&state)) {
      out.emplace(key.port, running->local_port);
    }
  }
  return out;
}

}  // namespace

ctl::HandlerOutcome serve_ports(KorvoView& v, const ctl::cmd::PortsList&, Slot slot,
                                korvo_ui::Context&) {
  // Stays empty for this computer; for a machine, an empty target is refused below.
  jobs::HostTarget host;
  std::string label(jobs::kThisComputer);
  ports_tab::ForwardedPorts forwards;
  if (v.endpoint) {
    const auto* machine = window_machine(v);
    if (machine != nullptr) host = machine->ssh_target();
    // A machine that was not found also leaves host empty, so getting past this check means
    // machine is not null on the next line.
    if (!host) return ports_failure(std::string(kPortsNeedSsh));
    label = machine->display_name();
    forwards = running_forwards(v.pages.get<ports_tab::PortsTab>().forwards, *v.endpoint);
  }
  auto started = jobs::spawn_job([host = std::move(host), label = std::move(label),
                                  forwards = std::move(forwards),
                                  slot] { jobs::agent_list_ports(host, label, forwards, slot); });
  if (!started) return ports_failure(std::string(jobs::kSpawnFailed));
  return std::nullopt;
}

ctl::HandlerOutcome serve_ports(KorvoView& v, const ctl::cmd::PortsForward& c, Slot slot,
                                korvo_ui::Context&) {
  const std::uint16_t p = c.port;
  if (!v.endpoint) {
    return local_forward_answer(p);
  }
  const auto* machine = window_machine(v);
  auto target = machine != nullptr ? machine->ssh_target() : std::nullopt;
  if (!target) return ports_failure("This machine has no SSH profile to forward through");
  ports_tab::Forwards& forwards = v.pages.get<ports_tab::PortsTab>().forwards;
  const ForwardKey key{*v.endpoint, p};
  if (auto entry = forwards.find(key); entry != forwards.end()) {
    if (std::holds_alternative<ports_tab::ForwardStarting>(entry->second)) {
      return ports_failure(
          fmt::format("the forward of port {} is still starting; try again in a moment", p));
    }
    if (auto* running = std::get_if<ports_tab::ForwardRunning>(&entry->second);
        running != nullptr && !running->forward.has_exited()) {
      return running_forward_answer(p, running->local_port);
    }
  }
  // Replaces a closed entry, or a running one whose child has exited. It goes in before the spawn
  // so that the entry exists by the time the worker can report.
  forwards.insert_or_assign(key, ports_tab::ForwardStarting{});
  auto started =
      jobs::spawn_job([tx = v.results->ports.tx, target = std::move(*target), machine = *v.endpoint,
                       p, slot] { jobs::agent_forward_port(tx, target, machine, p, slot); });
  if (!started) {
    // With no worker to report, a leftover starting entry would have further requests for this
    // port refused as still starting until someone stopped it.
    forwards.erase(key);
    return ports_failure(std::string(jobs::kSpawnFailed));
  }
  return std::nullopt;
}

ctl::HandlerOutcome serve_ports(KorvoView& v, const ctl::cmd::PortsStop& c, Slot,
                                korvo_ui::Context& cx) {
  if (!v.endpoint) {
    return ports_failure(
        fmt::format("{} has no forwards; its ports are already on localhost", jobs::kThisComputer));
  }
  // Dropping the entry ends its ssh child; a starting one ends when its worker reports.
  if (v.pages.get<ports_tab::PortsTab>().forwards.erase(ForwardKey{*v.endpoint, c.port}) == 0) {
    return ports_failure(fmt::format("port {} is not forwarded", c.port));
  }
  cx.notify();
  return ctl::Reply{.ok = true};
}

}  // namespace korvo::gui::ports_tab
