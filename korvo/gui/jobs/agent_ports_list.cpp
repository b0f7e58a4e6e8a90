// An agent's listing of a machine's ports, answered on its kept `korvo ctl` slot (ports_jobs.h).
#include "korvo/gui/jobs/ports_jobs.h"

#include <utility>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo_client/json.h"

namespace korvo::gui::jobs {

namespace {

namespace ports = korvo_client::ports;

}  // namespace

void agent_list_ports(HostTarget host, std::string machine_name, ports_tab::ForwardedPorts forwards,
                      std::shared_ptr<korvo::ctl::ReplySlot> slot) {
  auto listed = ports::list_ports(host_of(host));
  if (!listed) {
    return korvo::ctl::answer(slot,
                              korvo::ctl::Reply{.ok = false, .error = std::move(listed.error())});
  }
  korvo_client::Json data = korvo_client::Json::object();
  data["machine"] = std::move(machine_name);
  data["ports"] = ports_tab::port_fields(*listed, forwards, !host);
  korvo::ctl::answer(slot, korvo::ctl::Reply{.ok = true, .data = std::move(data)});
}

}  // namespace korvo::gui::jobs
