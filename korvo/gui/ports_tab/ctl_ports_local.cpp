// korvo/gui/ports_tab/ctl_ports_local.cpp — the ports requests' answer on this computer, kept apart
// from the requests so that only this file builds its JSON.
#include "korvo/gui/ports_tab/ctl_ports.h"

#include <fmt/format.h>

#include "korvo/gui/jobs/ports_jobs.h"
#include "korvo_client/json.h"

namespace korvo::gui::ports_tab {

korvo_client::Json local_forward_reply(std::uint16_t port) {
  korvo_client::Json data = korvo_client::Json::object();
  data["port"] = port;
  data["local_port"] = port;
  data["url"] = fmt::format("http://localhost:{}", port);
  data["note"] = fmt::format("{}: the port is already on localhost", jobs::kThisComputer);
  return data;
}

}  // namespace korvo::gui::ports_tab
