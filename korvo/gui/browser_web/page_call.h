// korvo/gui/browser_web/page_call.h — running one page operation as a script call on a tab's
// page, the way the ctl handler does once the agent's access to the tab is settled: the reply
// slot waits in the tab's InspectState until the page answers, fails, or navigates away. UI
// thread.
//   start_page_call(tab, ctl::op::Click{.selector = "@0"}, pending.slot);
#pragma once

#include <memory>

#include "korvo/ctl/page_op.h"

namespace korvo::ctl {
class ReplySlot;
}

namespace korvo::gui::browser {
struct BrowserTab;
}

namespace korvo::gui::browser_web {

// Registers `slot` with the tab's inspection state and evaluates the operation's script in the
// tab's page. An operation with no page script (console, network, back, forward, reload) fails
// with "that command has no page script"; a tab without a web view with "could not reach the
// page: " and why; a script the page did not run with the did-not-run text.
void start_page_call(browser::BrowserTab& tab, const ctl::PageOp& op,
                     std::shared_ptr<ctl::ReplySlot> slot);

}  // namespace korvo::gui::browser_web
