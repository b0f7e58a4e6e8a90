/*
 * Gives hosts without a page operation of their own a default that fails the call at once.
 */
#include "korvo/gui/browser/web_view_host.h"

#include <string>
#include <utility>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/page_op_script.h"

namespace korvo::gui::browser {

void WebViewHost::start_page_call(BrowserTab& tab, const ctl::PageOp&,
                                  std::shared_ptr<ctl::ReplySlot> slot) {
  // The call is registered first because `fail_call` needs its id to answer the slot.
  const std::uint64_t id = tab.inspect->register_call(std::move(slot));
  std::string text(kCouldNotReachPage);
  text.append("the tab has no web view");
  tab.inspect->fail_call(id, text);
}

}  // namespace korvo::gui::browser
