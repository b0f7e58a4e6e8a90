/*
 * Finds out whether a focused agent is in the window's lists and passes that, with the selection
 * flag, to open_workspace_menu as a PaneTarget.
 */
#include "korvo/gui/window/menus/pane_context_menu.h"

#include <algorithm>

#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

// An empty agent list gives false, so the fork flag stays off.
bool focused_pane_runs_agent(const KorvoView& v) {
  const auto& agents = v.lists.agents;
  return std::any_of(agents.begin(), agents.end(), [](const auto& a) { return a.focused; });
}

}  // namespace

void open_pane_context_menu(KorvoView& v, bool has_selection, korvo_ui::Context& cx) {
  open_workspace_menu(v, cx, PaneTarget{has_selection, focused_pane_runs_agent(v)});
}

}  // namespace korvo::gui
