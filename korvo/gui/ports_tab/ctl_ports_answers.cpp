// korvo/gui/ports_tab/ctl_ports_answers.cpp — the forward requests' answers that carry JSON data,
// apart from the requests so that only this file builds a reply's JSON.
#include "korvo/gui/ports_tab/ctl_ports.h"

#include "korvo/gui/ports_tab/port_rows.h"
#include "korvo_client/json.h"

namespace korvo::gui::ports_tab {

ctl::Reply local_forward_answer(std::uint16_t port) {
  return ctl::Reply{.ok = true, .data = local_forward_reply(port)};
}

ctl::Reply running_forward_answer(std::uint16_t port, std::uint16_t local_port) {
  return ctl::Reply{.ok = true, .data = ports_tab::forward_reply(port, local_port, true)};
}

}  // namespace korvo::gui::ports_tab
