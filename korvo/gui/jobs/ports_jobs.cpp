// The Ports tab's jobs (ports_jobs.h); the agents' requests are in agent_ports_list.cpp and
// agent_ports_forward.cpp.
#include "korvo/gui/jobs/ports_jobs.h"

#include <utility>

#include "korvo/gui/jobs/ports_messages.h"

namespace korvo::gui::jobs {
namespace {

namespace ports = korvo_client::ports;

// Turns both ways of failing, no local port and a forward that does not start, into the error side
// of one Outcome.
Outcome<RunningForward> start_forward(const korvo_client::transport::SshTarget& target,
                                      std::string_view address, std::uint16_t port) {
  const auto local = ports::free_local_port(port);
  if (!local) return std::unexpected(std::string(kNoFreePort));
  auto forward = ports::PortForward::start(target, *local, address, port);
  if (!forward) return std::unexpected(std::move(forward.error()));
  // The local port travels with the forward because it may differ from `port`: if 8000 is taken
  // here, remote 8000 may be reached through 50123. Moving the forward hands its ownership to the
  // result.
  return RunningForward{std::move(*forward), *local};
}

}  // namespace

PortsMessage list_ports_job(HostTarget host, std::optional<std::string> machine) {
  return Listing{std::move(machine), ports::list_ports(host_of(host))};
}

PortsMessage forward_port_job(korvo_client::transport::SshTarget target, std::string machine,
                              std::string address, std::uint16_t port) {
  // A failed start still yields a Forwarded with machine and port, so the receiver can tell which
  // entry failed. `slot` keeps its null default: no agent waits for this answer.
  return Forwarded{std::move(machine), port, start_forward(target, address, port)};
}

PortsMessage kill_port_job(HostTarget host, std::optional<std::string> machine, std::string command,
                           std::uint32_t pid, std::uint16_t port) {
  // The pid goes together with the port, so a process that no longer holds the port gives an error
  // in `result` instead of being stopped.
  return Killed{std::move(command), std::move(machine), port,
                ports::kill_process(host_of(host), pid, port)};
}

}  // namespace korvo::gui::jobs
