// korvo/gui/ports_tab/ctl_ports.h — the agents' ports requests on the window's machine: listing its
// listening ports, forwarding one to this computer and stopping a forward. The listing and the
// forward run on worker threads and answer later; the forwards table is the Ports tab's, changed
// on the UI thread only. UI thread.
//   auto outcome = serve_ports(view, ctl::cmd::PortsForward{.port = 5173}, slot, cx);
#pragma once

#include <cstdint>
#include <memory>

#include "korvo/ctl/handoff.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/request.h"
#include "korvo_client/json_fwd.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::ports_tab {

ctl::HandlerOutcome serve_ports(KorvoView& v, const ctl::cmd::PortsList& c,
                                std::shared_ptr<ctl::ReplySlot> slot, korvo_ui::Context& cx);
ctl::HandlerOutcome serve_ports(KorvoView& v, const ctl::cmd::PortsForward& c,
                                std::shared_ptr<ctl::ReplySlot> slot, korvo_ui::Context& cx);
ctl::HandlerOutcome serve_ports(KorvoView& v, const ctl::cmd::PortsStop& c,
                                std::shared_ptr<ctl::ReplySlot> slot, korvo_ui::Context& cx);

// The answer to a forward request on this computer, whose ports are already on localhost:
// "port", "local_port" (the same), "url" and "note" (ctl_ports_local.cpp).
korvo_client::Json local_forward_reply(std::uint16_t port);

// The forward requests' answers that need no worker, built in ctl_ports_answers.cpp so that
// serve_ports compiles no JSON: this computer's (local_forward_reply's data), and that of a
// forward already running from `local_port` (ports_tab::forward_reply's, already forwarded).
ctl::Reply local_forward_answer(std::uint16_t port);
ctl::Reply running_forward_answer(std::uint16_t port, std::uint16_t local_port);

}  // namespace korvo::gui::ports_tab
