/*
 * Builds the JSON values for the port listing and forward answers. Both builders get their
 * addresses from one helper, so a URL has the same form in either.
 */
#include "korvo/gui/ports_tab/port_rows.h"

#include <fmt/format.h>

#include "korvo_client/json.h"

namespace korvo::gui::ports_tab {

using korvo_client::Json;

std::string local_url(std::uint16_t port) { return fmt::format("http://localhost:{}", port); }

Json port_fields(std::span<const korvo_client::ports::ListeningPort> ports,
                 const ForwardedPorts& forwards, bool this_computer) {
  Json rows = Json::array();
  for (const auto& p : ports) {
    Json row = Json::object();
    row["port"] = p.port;
    row["process"] = p.process;
    // An unknown pid is an explicit null, so each row has the same members.
    row["pid"] = p.pid ? Json(*p.pid) : Json(nullptr);
    row["command"] = p.command;
    if (this_computer) {
      row["url"] = local_url(p.port);
    } else if (auto forward = forwards.find(p.port); forward != forwards.end()) {
      row["url"] = local_url(forward->second);
    } else {
      row["url"] = nullptr;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

Json forward_reply(std::uint16_t port, std::uint16_t local_port, bool already_forwarded) {
  Json reply = Json::object();
  reply["port"] = port;
  reply["local_port"] = local_port;
  reply["url"] = local_url(local_port);
  reply["already_forwarded"] = already_forwarded;
  return reply;
}

}  // namespace korvo::gui::ports_tab
