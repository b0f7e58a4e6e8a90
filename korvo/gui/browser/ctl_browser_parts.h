// korvo/gui/browser/ctl_browser_parts.h — what the browser request files share: the two forms of
// a reply, an agent's tab number checked, a quiet period's refusal, the Browser tab's reveal, the
// empty-tab test, the web view host and the tabs and viewport replies. Private to the
// ctl_browser*.cpp files.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "korvo/ctl/reply.h"
#include "korvo_client/json_fwd.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class App;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
namespace browser {
struct AgentAccess;
struct BrowserTab;
struct BrowserTabs;
struct StageSize;
struct Viewport;
class WebViewHost;
}  // namespace browser
}  // namespace korvo::gui

namespace korvo::gui::browser {

ctl::Reply ctl_failure(std::string text);
ctl::Reply ctl_success(korvo_client::Json data);

// The tab an agent's number names (from 1, 0 read as 1), if there is one; the error is the reply's
// text.
std::expected<std::size_t, std::string> existing_browser_tab(const browser::BrowserTabs& tabs,
                                                             std::uint16_t number);
// A running quiet period's refusal, if any.
std::optional<std::string> quiet_refusal(const browser::AgentAccess& access,
                                         std::chrono::steady_clock::time_point now);

bool browser_tab_is_empty(const browser::BrowserTab& tab);

// Shows the right sidebar at its Browser tab.
void reveal_browser(KorvoView& v, korvo_ui::Context& cx);

browser::WebViewHost& web_view_host_of(KorvoView& v);

// The reply to a tabs request: {"tabs": [tab_json of each tab, each at the clock's time then]}
// (ctl_browser_json.cpp).
korvo_client::Json tabs_json(const browser::BrowserTabs& tabs, const korvo_ui::App& app);

// The reply to a viewport request on tab `i` (from 0): tab, viewport, width and height where the
// stage has a size, and scale (ctl_browser_json.cpp).
korvo_client::Json viewport_json(std::size_t i, const browser::Viewport& viewport,
                                 browser::StageSize area);

}  // namespace korvo::gui::browser
