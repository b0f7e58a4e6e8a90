// korvo/gui/window/ctl/ctl_requests.h — the main window's handler of `korvo ctl` requests: the
// browser requests (korvo/gui/browser/ctl_browser.h), the liveness ping, the window's state, the
// right sidebar, the session tabs and the ports (korvo/gui/ports_tab/ctl_ports.h). Each is answered
// at once, or later through its reply slot.
// UI thread.
//   ctl::HandlerOutcome outcome = handle_ctl_request(view, request, slot, cx);
#pragma once

#include <memory>

#include "korvo/ctl/handoff.h"
#include "korvo/ctl/request.h"
#include "korvo_client/json_fwd.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// The window's summary: sidebar {visible, tab} and browser {tabs, url, agent_tabs, held}.
korvo_client::Json state_json(const KorvoView& view);

// A reply, or none when the slot waits to be answered later.
ctl::HandlerOutcome handle_ctl_request(KorvoView& view, const ctl::Request& request,
                                       std::shared_ptr<ctl::ReplySlot> slot, korvo_ui::Context& cx);

}  // namespace korvo::gui
