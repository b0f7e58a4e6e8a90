/*
 * Turns a page operation into a script evaluation whose outcome is tied to a call id. The slot is
 * registered first because the script is built with that id, and from then on the function reports
 * each early failure through the tab's inspection state.
 */
#include "korvo/gui/browser_web/page_call.h"

#include <string>
#include <utility>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/page_op_script.h"
#include "korvo/gui/browser_web/tab_web_view.h"

namespace korvo::gui::browser_web {

void start_page_call(browser::BrowserTab& tab, const ctl::PageOp& op,
                     std::shared_ptr<ctl::ReplySlot> slot) {
  const std::uint64_t id = tab.inspect->register_call(std::move(slot));
  const std::optional<std::string> script = browser::page_op_script(id, op);
  if (!script) {
    tab.inspect->fail_call(id, browser::kNoPageScript);
    return;
  }
  TabWebView* web = as_tab_web_view(tab.view.get());
  // Both the view and its page are checked, since the page is dereferenced below.
  if (!web || !web->page()) {
    std::string text(browser::kCouldNotReachPage);
    text.append("the tab has no web view");
    tab.inspect->fail_call(id, text);
    return;
  }
  evaluate_call(*web->page(), *script, tab.inspect, id);
}

}  // namespace korvo::gui::browser_web
