// korvo/gui/window/session/feed_lists.h — the lists a session's agent feed last delivered: its
// tabs, its agents, its status-bar widgets and its tasks. The window holds the shown session's,
// every parked session its own; switching sessions swaps them as one unit with the connection.
#pragma once

#include <vector>

#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/tasks.h"

namespace korvo::gui {

// Its special members are compiled once, in feed_lists.cpp: the four lists' element types are
// large, and the window's files copy, move and destroy the record in many places.
struct FeedLists {
  FeedLists();
  FeedLists(const FeedLists&);
  FeedLists(FeedLists&&) noexcept;
  FeedLists& operator=(const FeedLists&);
  FeedLists& operator=(FeedLists&&) noexcept;
  ~FeedLists();

  std::vector<korvo_client::control::Tab> tabs;  // in display order, sorted by number
  // A tab list arrived: until then an empty `tabs` means it is still loading.
  bool tabs_received = false;
  std::vector<korvo_client::control::AgentInfo> agents;
  bool agents_received = false;  // an agent list came: an equal one changes nothing
  std::vector<korvo_client::control::BarWidget> bars;
  std::vector<korvo_client::tasks::Task> tasks;  // the daemon's task queue
  bool tasks_received = false;                    // a snapshot came: the tasks page may list them
};

}  // namespace korvo::gui
