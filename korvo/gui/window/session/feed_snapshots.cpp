// korvo/gui/window/session/feed_snapshots.cpp — the pump's intake of the shown session's agent
// feed: its snapshots replace the window's agents, bars, tasks and tabs, the tabs held back while a
// local move is fresher than the daemon.
#include "korvo/gui/window/tab_bar/tab_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/whole_seconds.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {

using korvo_client::control::Tab;

// True while the hold is fresh and the snapshot's tab ids equal the held ones in number and order.
// A hold whose age is exactly kHeldTabOrder still counts. Lists of different length compare
// unequal without reading past the shorter one.
bool held_against(const std::optional<HeldTabOrder>& held, std::span<const Tab> tabs, Instant now) {
  if (!held || whole_seconds(held->at, now) > kHeldTabOrder) return false;
  return std::equal(held->ids.begin(), held->ids.end(), tabs.begin(), tabs.end(),
                    [](const std::string& id, const Tab& tab) { return id == tab.tab_id; });
}

bool take_feed_snapshots(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.agent_feed) return false;
  bool taken = false;
  const Instant now = cx.app().now();
  // Empties the queue in one tick. Later snapshots overwrite earlier ones, but each passes through
  // the notices, so a state an agent held only briefly is still seen.
  while (auto snapshot = v.agent_feed->try_recv()) {
    taken = true;
    // Has to run before the agents are moved into the view below, which would leave it an emptied
    // list.
    auto events = v.agent_notices->track(endpoint_key(v.endpoint), snapshot->agents, now);
    v.agent_events.insert(v.agent_events.end(), std::make_move_iterator(events.begin()),
                          std::make_move_iterator(events.end()));
    v.lists.agents = std::move(snapshot->agents);
    v.lists.agents_received = true;
    v.lists.bars = std::move(snapshot->bar_widgets);
    v.lists.tasks = std::move(snapshot->tasks);
    v.lists.tasks_received = true;
    // Skips the tabs only; agents, bars and tasks of this snapshot are already in place. The first
    // snapshot that is not held back ends the hold, so those after it in the queue are taken
    // whole.
    if (held_against(v.core.tab_strip.held_tab_order, snapshot->tabs, now)) continue;
    v.core.tab_strip.held_tab_order.reset();
    v.lists.tabs = std::move(snapshot->tabs);
    v.lists.tabs_received = true;
  }
  return taken;
}

}  // namespace korvo::gui
