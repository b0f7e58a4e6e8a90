// korvo/gui/browser/browser_tabs.h — the window's browser: a short list of tabs, each with what
// it was asked to open, what its page reports, its zoom and viewport, its web view, its page
// inspection state and who may drive it (the person, or agents through `korvo ctl browser`).
// The list is never empty: closing the last tab blanks it. UI thread, except the event queue and
// the inspection state, which the web view's handlers share under their own locks.
//   BrowserTabs tabs;                    // one blank tab
//   tabs.active_tab_mut().url = "https://example.com";
//   tabs.close(0);                       // the one tab is blanked, not removed
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/browser/agent_shield.h"
#include "korvo/gui/browser/picked_element.h"
#include "korvo/gui/browser/viewport.h"

namespace korvo::ctl {
class ReplySlot;
}  // namespace korvo::ctl

namespace korvo::gui::browser {

class InspectState;
class TabEventQueue;
class WebView;

// No path adds a ninth tab.
inline constexpr std::size_t kMaxTabs = 8;

using Instant = std::chrono::steady_clock::time_point;

// Who may drive a tab besides the person.
struct AgentAccess {
  std::string refusal = {};  // returned to agents while the quiet period runs
  std::optional<Instant> quiet_until = std::nullopt;  // none: no quiet period
  bool opened_by_agent = false;
  bool held = false;  // an agent works in the tab: the shield covers its page
  bool lent = false;  // the person allowed agents to use the tab

  // The tab is an agent's own or lent, and no quiet period runs at `now`.
  bool agent_may_use(Instant now) const;
};

// An agent's waiting request to use the person's tab, with every ctl request that waits on it.
struct PermissionAsk {
  std::string reason;
  std::vector<std::shared_ptr<ctl::ReplySlot>> waiters;  // in arrival order
};

struct BrowserTab {
  BrowserTab();
  // A blank tab that waits to load `address`, with the given access.
  static BrowserTab for_url(std::string address, AgentAccess access);

  BrowserTab(BrowserTab&&) noexcept;
  BrowserTab& operator=(BrowserTab&&) noexcept;
  ~BrowserTab();

  // The tab's display name: its trimmed title, else the host of its location (without a user
  // part), else "New tab".
  std::string label() const;

  // Back to blank: access, shield, ask (its waiters dropped unanswered), notes and picks, web
  // view, addresses, title, the render's corner values, viewport and events; last the inspection
  // state is reset, which answers its waiting calls "the tab was closed". The zoom stays.
  void clear();

  std::string location;            // the address the page last reported, or was built for
  std::string title;               // the title the page last reported
  std::optional<std::string> url;  // an address waiting to be loaded
  std::optional<PermissionAsk> ask;
  std::optional<PickedElement> picked;
  std::vector<PageNote> notes;  // in creation order
  std::uint32_t note_counter = 0;
  bool picking = false;     // the note picker is on in the page
  bool notes_open = false;  // the notes area shows
  AgentAccess access;
  std::shared_ptr<TabEventQueue> events;  // shared with the web view's handlers
  std::shared_ptr<InspectState> inspect;  // shared the same way
  ShieldSlot shield;
  std::shared_ptr<WebView> view;  // none until the page is first shown
  double zoom = 1.0;              // the page zoom last sent to the web view
  Viewport viewport;
  // What the window's render last applied to the native view's corners; none: not yet.
  std::optional<float> applied_corner_radius;
  std::optional<bool> applied_preset_corners;
  bool agent_cursor_shown = false;  // the agent's pointer was last shown in the page
};

struct StageSize {
  float width = 0;
  float height = 0;
  friend bool operator==(const StageSize&, const StageSize&) = default;
};

struct BrowserTabs {
  BrowserTabs();

  // The active tab; a stale index reads as the last tab.
  std::size_t active_index() const;
  const BrowserTab& active_tab() const { return tabs[active_index()]; }
  BrowserTab& active_tab_mut() { return tabs[active_index()]; }
  bool active_has_view() const;

  // Closes tab `i` (nothing when out of range): its web view loads "about:blank" and is dropped,
  // the tab is cleared, and unless it was the only tab it is removed, the active index following
  // the tab that was active (or the new last tab).
  void close(std::size_t i);

  std::vector<BrowserTab> tabs;  // never empty
  std::size_t active = 0;
  // Written by the page area's canvas at its layout; read by the viewport arithmetic. The cell
  // is shared with the canvas's paint step, which outlives the frame that built it.
  std::shared_ptr<StageSize> stage_size = std::make_shared<StageSize>();
  StageSize rendered_stage;      // the copy the last render took
  bool editing_address = false;  // the address field has the keyboard for typing
  // The keyboard belongs to the browser's own controls (address, note field), not to the page.
  bool chrome_focused = false;
};

}  // namespace korvo::gui::browser
