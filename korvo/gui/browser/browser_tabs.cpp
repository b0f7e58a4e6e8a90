#include "korvo/gui/browser/browser_tabs.h"

#include <algorithm>
#include <utility>

#include "korvo/ctl/server.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {

bool AgentAccess::agent_may_use(Instant now) const {
  if (quiet_until && now < *quiet_until) return false;
  return opened_by_agent || lent;
}

BrowserTab::BrowserTab()
    : events(std::make_shared<TabEventQueue>()), inspect(std::make_shared<InspectState>()) {}

BrowserTab BrowserTab::for_url(std::string address, AgentAccess access) {
  BrowserTab tab;
  tab.url = std::move(address);
  tab.access = std::move(access);
  return tab;
}

BrowserTab::BrowserTab(BrowserTab&&) noexcept = default;
BrowserTab& BrowserTab::operator=(BrowserTab&&) noexcept = default;
BrowserTab::~BrowserTab() = default;

std::string BrowserTab::label() const {
  const std::string_view trimmed = korvo_client::unicode::trim_white_space(title);
  if (!trimmed.empty()) return std::string(trimmed);
  const std::size_t scheme = location.find("://");
  if (scheme == std::string::npos) return "New tab";
  std::string_view host = std::string_view(location).substr(scheme + 3);
  host = host.substr(0, std::min(host.find_first_of("/?#"), host.size()));
  // A user part ("ann:secret@") never reaches the strip or the ask banner.
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
    host.remove_prefix(at + 1);
  }
  return host.empty() ? "New tab" : std::string(host);
}

void BrowserTab::clear() {
  access = AgentAccess{};
  shield.remove();
  // Its waiters are let go unanswered: the control server tells them the request was dropped.
  ask.reset();
  notes.clear();
  note_counter = 0;
  picking = false;
  picked.reset();
  notes_open = false;
  view.reset();
  url.reset();
  location.clear();
  title.clear();
  applied_corner_radius.reset();
  applied_preset_corners.reset();
  viewport = Viewport{};
  events->clear();
  inspect->reset();
}

BrowserTabs::BrowserTabs() { tabs.emplace_back(); }

std::size_t BrowserTabs::active_index() const { return std::min(active, tabs.size() - 1); }

bool BrowserTabs::active_has_view() const { return active_tab().view != nullptr; }

void BrowserTabs::close(std::size_t i) {
  if (i >= tabs.size()) return;
  BrowserTab& tab = tabs[i];
  if (auto view = std::move(tab.view)) view->load("about:blank");
  tab.clear();
  if (tabs.size() == 1) return;
  tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(i));
  if (active > 0 && (active >= tabs.size() || i < active)) --active;
}

}  // namespace korvo::gui::browser
