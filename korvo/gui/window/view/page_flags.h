// korvo/gui/window/view/page_flags.h — which pages a window has open and how a work page shares the
// main area with the panes: the window's state, apart from the router that reads it.
//   if (view.page_flags.tasks_open && view.split_axis == SplitAxis::SideBySide) ...
#pragma once

#include <optional>
#include <string>

namespace korvo::gui {

// How the terminal panes share the main area with an open work page (tasks, mission control,
// automations): page left and panes right, page on top and panes below, or the page alone.
enum class SplitAxis { None, SideBySide, Stacked };

// The page flags of a window; the home page's and the settings page's live with their states.
struct PageFlags {
  bool overview_open = false;
  bool tasks_open = false;
  bool tasks_board = false;  // the tasks page shows its board
  bool mission_open = false;
  bool automations_open = false;
  bool chat_page_open = false;
  bool github_page_open = false;
  bool search_open = false;
  bool agent_session_open = false;
  std::optional<std::string> agent_session_id;
  bool stats_open = false;
  bool process_open = false;
  bool database_open = false;
};

}  // namespace korvo::gui
