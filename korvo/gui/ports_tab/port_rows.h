// korvo/gui/ports_tab/port_rows.h — the JSON the agents' port requests are answered with: one row
// per listening port of a machine, and the answer to a forward. A port is opened in a browser at
// "http://localhost:{port}" on this computer, so a remote port has an address only while a
// forward carries it here.
//   auto rows = ports_tab::port_fields(listed, {{3000, 3001}}, /*this_computer=*/false);
//   // [{"port":3000,"process":"node","pid":41,"command":"node srv.js","url":"http://localhost:3001"}]
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "korvo_client/json_fwd.h"
#include "korvo_client/ports.h"

namespace korvo::gui::ports_tab {

// The machine's running forwards: remote port → local port on this computer.
using ForwardedPorts = std::map<std::uint16_t, std::uint16_t>;

// "http://localhost:{port}".
std::string local_url(std::uint16_t port);

// A JSON array with one object per port, members in this order: "port", "process" (the process
// name), "pid" (null when unknown), "command", "url" (on this computer the port's own address;
// on another machine the forward's, or null when the port is not forwarded).
korvo_client::Json port_fields(std::span<const korvo_client::ports::ListeningPort> ports,
                               const ForwardedPorts& forwards, bool this_computer);

// The answer to an agent's forward request: "port", "local_port", "url", "already_forwarded".
korvo_client::Json forward_reply(std::uint16_t port, std::uint16_t local_port,
                                 bool already_forwarded);

}  // namespace korvo::gui::ports_tab
