// korvo/gui/browser/ctl_browser_json.cpp — a Browser tab, the list of tabs and a tab's viewport as
// the browser requests report them.
#include "korvo/gui/browser/ctl_browser.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/ctl_browser_parts.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/viewport.h"
#include "korvo_client/json.h"
#include "korvo_ui/app.h"

namespace korvo::gui::browser {

// Turns a tab, the tab list and a tab's viewport into the JSON that the browser requests reply
// with. Nothing is changed, and indexes from 0 are written as numbers from 1. Where a value has
// both a live and a stored source the live one wins, so a tab whose page has not been built yet
// still reports something useful. tabs_json repeats tab_json for each tab, so a single tab and a
// list entry have the same fields.
korvo_client::Json tab_json(const browser::BrowserTabs& tabs, std::size_t i,
                            std::chrono::steady_clock::time_point now) {
  const browser::BrowserTab& tab = tabs.tabs[i];
  const std::string title = tab.inspect ? tab.inspect->title() : std::string();
  std::string state;
  // The view decides first: with one the tab is loading or ready, and ready also when there is no
  // inspector to ask. Without one, a waiting address makes it pending, otherwise it is empty.
  if (tab.view) {
    state = tab.inspect && tab.inspect->is_loading() ? "loading" : "ready";
  } else {
    state = tab.url ? "pending" : "empty";
  }
  korvo_client::Json j = korvo_client::Json::object();
  j["tab"] = i + 1;
  j["active"] = i == tabs.active_index();
  // The page's own location comes first, then the address still waiting to open, so a tab opened a
  // moment ago already reports its URL.
  j["url"] = !tab.location.empty() ? tab.location : tab.url.value_or("");
  j["title"] = title.empty() ? tab.title : title;
  j["state"] = state;
  // Needs both a built page and permission at this moment, so it can turn false during a quiet
  // period while the page stays open.
  j["inspectable"] = tab.view != nullptr && tab.access.agent_may_use(now);
  j["opened_by"] = tab.access.opened_by_agent ? "agent" : "person";
  j["held"] = tab.access.held;
  j["lent"] = tab.access.lent;
  j["asking"] = tab.ask.has_value();
  return j;
}

korvo_client::Json tabs_json(const browser::BrowserTabs& tabs, const korvo_ui::App& app) {
  korvo_client::Json list = korvo_client::Json::array();
  for (std::size_t i = 0; i < tabs.tabs.size(); ++i) list.push_back(tab_json(tabs, i, app.now()));
  return korvo_client::Json{{"tabs", std::move(list)}};
}

korvo_client::Json viewport_json(std::size_t i, const browser::Viewport& vp,
                                 browser::StageSize area) {
  korvo_client::Json j = korvo_client::Json::object();
  j["tab"] = i + 1;
  j["viewport"] = vp.name();
  // Width and height are left out until the stage has a size; readers must not count on them.
  if (area.width > 0 && area.height > 0) {
    switch (vp.kind) {
      case browser::Viewport::Kind::Responsive:
        // A responsive page fills the stage, so the stage's own size is reported, with any
        // fraction dropped by the cast.
        j["width"] = static_cast<std::uint32_t>(area.width);
        j["height"] = static_cast<std::uint32_t>(area.height);
        break;
      case browser::Viewport::Kind::Custom:
        j["width"] = vp.width;
        j["height"] = vp.height;
        break;
      default:
        j["width"] = vp.preset_width();
        j["height"] = vp.preset_height();
    }
  }
  const double scale = vp.fit_scale(area.width, area.height);
  // JSON has no infinity or NaN, so a scale that is not finite is sent as null.
  j["scale"] = std::isfinite(scale) ? korvo_client::Json(scale) : korvo_client::Json(nullptr);
  return j;
}

}  // namespace korvo::gui::browser
