// korvo/gui/window/ctl_browser_parts.h — what the browser request files share: the two forms of
// a reply, the Browser tab's reveal, the empty-tab test and the web view host. Private to
// ctl_browser.cpp and ctl_browser_access.cpp.
#pragma once

#include <string>

#include "korvo/ctl/reply.h"
#include "korvo_client/json_fwd.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;
namespace browser {
struct BrowserTab;
class WebViewHost;
}  // namespace browser

ctl::Reply ctl_failure(std::string text);
ctl::Reply ctl_success(korvo_client::Json data);

bool browser_tab_is_empty(const browser::BrowserTab& tab);

// Shows the right sidebar at its Browser tab.
void reveal_browser(KorvoView& v, korvo_ui::Context& cx);

browser::WebViewHost& web_view_host_of(KorvoView& v);

}  // namespace korvo::gui
