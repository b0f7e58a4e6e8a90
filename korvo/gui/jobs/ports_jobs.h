// korvo/gui/jobs/ports_jobs.h — the Ports tab's and the agents' port jobs on the window machine's
// host: the listing, a forward of a remote port to this computer, stopping the process behind a
// port, and the two agent requests, which answer their kept `korvo ctl` slot exactly once on
// every path. Ports are read from the host itself, so no control target is needed. A machine is
// named by its id; none is this computer. They block: worker threads only.
//   start_job(channels.ports.tx, [host] { return list_ports_job(host, std::nullopt); });
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/ports_tab/port_rows.h"
#include "korvo_client/channel.h"

namespace korvo::ctl {
class ReplySlot;
}  // namespace korvo::ctl

namespace korvo::gui::jobs {

// How the agents' answers name this computer, and why a forward found no local port.
inline constexpr std::string_view kThisComputer = "this computer";
inline constexpr std::string_view kNoFreePort = "no free port on this computer";

PortsMessage list_ports_job(HostTarget host, std::optional<std::string> machine);

// Forwards `port` (listening on `address` of `machine`) to a local port: the same number when it
// is free here, else one the system picks. Forwarded with the running forward, or the error.
PortsMessage forward_port_job(korvo_client::transport::SshTarget target, std::string machine,
                              std::string address, std::uint16_t port);

// Stops `pid` while it still listens on `port`; `command` names it in the tab's toast.
PortsMessage kill_port_job(HostTarget host, std::optional<std::string> machine, std::string command,
                           std::uint32_t pid, std::uint16_t port);

// An agent's listing: {"machine": machine_name, "ports": port_fields(...)} with the machine's
// running `forwards`, or the listing's error.
void agent_list_ports(HostTarget host, std::string machine_name, ports_tab::ForwardedPorts forwards,
                      std::shared_ptr<korvo::ctl::ReplySlot> slot);

// An agent's forward of `port` on `machine`, whose Ports entry the starter has set to Starting:
// the port must be listed with a process name; the forward's answer is forward_reply(port, local,
// false). A forward that started, or failed to start, is posted as Forwarded; a request that gave
// up before (the listing failed, which is posted too, nothing listens, no free local port) as
// Abandoned.
void agent_forward_port(korvo_client::channel::Sender<PortsMessage> tx,
                        korvo_client::transport::SshTarget target, std::string machine,
                        std::uint16_t port, std::shared_ptr<korvo::ctl::ReplySlot> slot);

}  // namespace korvo::gui::jobs
