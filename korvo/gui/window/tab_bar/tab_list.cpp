// korvo/gui/window/tab_bar/tab_list.cpp — the tab operations of the strip (the feed's snapshots are
// taken in feed_snapshots.cpp).
#include "korvo/gui/window/tab_bar/tab_list.h"

#include <algorithm>
#include <utility>
#include <numeric>
#include <vector>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/tab_renumber.h"
#include "korvo/gui/whole_seconds.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using korvo_client::control::Tab;
namespace feed_command = korvo_client::control::feed_command;

// Looks for the tab's number, not its identity. focus_tab and move_tab ask this before they change
// anything, so a number the window no longer has is ignored.
bool has_tab(std::span<const Tab> tabs, std::uint16_t number) {
  return std::any_of(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.index == number; });
}

// The tabs by number, equal numbers in their old order. The places are sorted rather than the
// tabs: a sort that moves the records themselves cost this file a second of build time.
void sort_by_number(std::vector<Tab>& tabs) {
  // Each entry is a place in the old list: tabs numbered 3, 1, 2 give the order 1, 2, 0. The
  // comparison reads the records, so they may be moved out only after the sort.
  std::vector<std::size_t> order(tabs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return tabs[a].index < tabs[b].index; });
  std::vector<Tab> sorted;
  sorted.reserve(tabs.size());
  for (std::size_t place : order) sorted.push_back(std::move(tabs[place]));
  tabs = std::move(sorted);
}

// The slide of a move: every tab's drawn place in the old order, laid out again in the new one.
// No slide when a tab has not been drawn yet.
void start_slide(KorvoView& v, const std::vector<std::string>& old_ids, Instant now) {
  // Runs after the tabs have been sorted into their new order, while `old_ids` still has the one
  // before the move.
  TabStrip& strip = v.core.tab_strip;
  std::vector<TabPlace> before;
  before.reserve(old_ids.size());
  for (const std::string& id : old_ids) {
    auto it = strip.tab_positions->find(id);
    if (it == strip.tab_positions->end()) {
      // An earlier slide is dropped as well, or its offsets would go on being applied to the new
      // order.
      strip.tab_slide_offsets.clear();
      strip.tab_slide_started.reset();
      return;
    }
    before.push_back(it->second);
  }
  std::vector<std::size_t> order_after;
  order_after.reserve(old_ids.size());
  for (const Tab& tab : v.lists.tabs) {
    // Gives the old place of each tab in the new order: moving the first of three to the end gives
    // 1, 2, 0. Every identity is found, because a move changes only numbers and places.
    order_after.push_back(static_cast<std::size_t>(
        std::find(old_ids.begin(), old_ids.end(), tab.tab_id) - old_ids.begin()));
  }
  const auto offsets = tab_slide_offsets(before, order_after);
  strip.tab_slide_offsets.clear();
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    // Offsets are listed by old place, hence the old identities as keys. A tab without an entry is
    // drawn at its place.
    if (offsets[i]) strip.tab_slide_offsets[old_ids[i]] = *offsets[i];
  }
  strip.tab_slide_started = now;
}

}  // namespace

bool current_tab_has_folder(const KorvoView& view) {
  return std::ranges::any_of(view.lists.tabs,
                             [](const auto& tab) { return tab.active && !tab.cwd.empty(); });
}

// The result points into the view's screen, so it must not be kept once that screen is replaced.
const korvo_client::ShellWorkspace* active_workspace(const KorvoView& v) {
  if (!v.screen) return nullptr;
  const auto& spaces = v.screen->workspaces;
  auto it = std::find_if(spaces.begin(), spaces.end(), [](const auto& w) { return w.active; });
  return it == spaces.end() ? nullptr : &*it;
}

// A lapsed number stays stored in the strip, so code that needs to know which tab counts as active
// has to ask here and not read the field.
std::optional<std::uint16_t> pending_tab_focus(const TabStrip& strip, Instant now) {
  if (!strip.pending_tab_focus) return std::nullopt;
  if (now >= strip.pending_tab_focus_at &&
      whole_seconds(strip.pending_tab_focus_at, now) >= kPendingTabFocus) {
    return std::nullopt;
  }
  return strip.pending_tab_focus;
}

float tab_slide_offset(const TabStrip& strip, std::string_view tab_id, Instant now) {
  if (!strip.tab_slide_started) return 0;
  auto it = strip.tab_slide_offsets.find(tab_id);
  if (it == strip.tab_slide_offsets.end()) return 0;
  // Progress is held between 0 and 1, so a clock behind the start gives the full offset. A tab
  // that starts 440 to the left is about 9 to the right of its place after 0.17 s, as the spring
  // overshoots.
  const float t = std::clamp(std::chrono::duration<float>(now - *strip.tab_slide_started).count() /
                                 std::chrono::duration<float>(kTabSlideTime).count(),
                             0.0f, 1.0f);
  // The spring only comes close to its end, so the exact 0 is what puts the tab on its place.
  if (t >= 1) return 0;
  return it->second * (1 - spring_progress(t));
}

void reveal_tab(TabStrip& strip, std::span<const Tab> tabs, Instant now) {
  if (tabs.empty()) return;
  const std::optional<std::uint16_t> pending = pending_tab_focus(strip, now);
  auto it = pending
                ? std::find_if(tabs.begin(), tabs.end(),
                               [&](const auto& t) { return t.index == *pending; })
                : std::find_if(tabs.begin(), tabs.end(), [](const auto& t) { return t.active; });
  if (it == tabs.end()) {
    // Forgetting the number means that the next tab found is asked for even if it is the one
    // revealed before.
    strip.revealed_tab.reset();
    return;
  }
  // Without this every call would scroll back to the tab and undo the person's own scrolling.
  if (strip.revealed_tab == it->index) return;
  strip.revealed_tab = it->index;
  strip.tab_scroll.scroll_to_item(static_cast<std::size_t>(it - tabs.begin()) + 1);
}

void focus_tab(KorvoView& v, korvo_ui::Context& cx, std::uint16_t tab) {
  if (!has_tab(v.lists.tabs, tab)) return;
  close_transient_ui(v);
  // The number and its time are set together, since pending_tab_focus judges one by the other.
  // Both are set even without a feed.
  v.core.tab_strip.pending_tab_focus = tab;
  v.core.tab_strip.pending_tab_focus_at = cx.app().now();
  if (v.agent_feed) v.agent_feed->focus_tab(tab);
  cx.notify();
}

void move_tab(KorvoView& v, korvo_ui::Context& cx, std::uint16_t from, std::uint16_t to) {
  auto& tabs = v.lists.tabs;
  if (from == to || !has_tab(tabs, from) || !has_tab(tabs, to)) return;
  const Instant now = cx.app().now();
  // Taken before any number changes: the hold compares later lists with this order, and the slide
  // starts from it.
  std::vector<std::string> old_ids;
  old_ids.reserve(tabs.size());
  for (const Tab& tab : tabs) old_ids.push_back(tab.tab_id);
  v.core.tab_strip.held_tab_order = HeldTabOrder{old_ids, now};

  for (Tab& tab : tabs) tab.index = renumber_tab(tab.index, from, to);
  sort_by_number(tabs);
  start_slide(v, old_ids, now);
  // Without this a click on tab 1 followed by its move to 3 would highlight the tab that has
  // become number 1.
  if (auto& pending = v.core.tab_strip.pending_tab_focus) *pending = renumber_tab(*pending, from, to);
  if (const auto* workspace = active_workspace(v)) {
    for (auto& agent : v.lists.agents) {
      // Agents of other workspaces keep their numbers, which don't refer to the tabs being moved.
      if (agent.workspace_id == workspace->id) agent.tab = renumber_tab(agent.tab, from, to);
    }
  }
  if (v.agent_feed) v.agent_feed->queue(feed_command::MoveTab{from, to});
  cx.notify();
}

void close_tab(KorvoView& v, korvo_ui::Context& cx, std::uint16_t tab) {
  // An empty list is refused like a single tab. Otherwise the tab stays in the window's list here,
  // and only the request goes out.
  if (v.lists.tabs.size() <= 1) {
    v.toasts.push(ToastLevel::Info, std::nullopt, "Can't close the last tab", cx.app().now());
  } else if (v.agent_feed) {
    v.agent_feed->queue(feed_command::CloseTab{tab});
  }
  cx.notify();
}

}  // namespace korvo::gui
