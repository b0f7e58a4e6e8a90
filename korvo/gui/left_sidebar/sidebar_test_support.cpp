/*
 * Builds agent and workspace records and puts them straight into the view's state, in place of a
 * daemon's messages. The constructor prepares a layout and a screen; after that each list setter
 * stores its data, marks it as received and redraws. The query helpers read the last drawn frame,
 * so a test that changes the view directly must redraw first.
 */
#include "korvo/gui/left_sidebar/sidebar_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/recording_notices_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/surface.h"

namespace korvo::gui::testing {

korvo_client::control::AgentInfo sidebar_agent(std::string pane, std::string status,
                                               bool focused) {
  korvo_client::control::AgentInfo a;
  a.pane = std::move(pane);
  a.agent = "claude";
  // Reads the pane from the record, as the parameter has already been moved from.
  a.name = "agent " + a.pane;
  a.status = std::move(status);
  a.focused = focused;
  return a;
}

korvo_client::ShellWorkspace sidebar_workspace(std::string id, std::uint16_t index,
                                               std::string cwd, bool nested, bool active) {
  korvo_client::ShellWorkspace w;
  // The id is copied here and moved into the name two lines down; the order matters.
  w.id = id;
  w.index = index;
  w.name = std::move(id);
  w.cwd = std::move(cwd);
  w.nested = nested;
  w.active = active;
  return w;
}

std::string sidebar_home() {
  const char* h = std::getenv("HOME");
  return h ? h : "/root";
}

SidebarWindow::SidebarWindow(ShellFixture& f) : clock(f.clock), w(f, QSizeF(1400, 900)) {
  korvo_client::ShellSidebars layout;
  layout.layout.left.visible = true;
  layout.layout.left.width = kSidebarColumns;
  w.view->last_shell_layout = layout;
  // Creates the screen that workspaces() later writes through.
  w.view->screen.emplace();
  w.redraw();
}

void SidebarWindow::agents(std::vector<korvo_client::control::AgentInfo> list) {
  // Must come before the list is moved away on the next line.
  w.view->agent_notices->track("local", list, clock.now());
  w.view->lists.agents = std::move(list);
  w.view->lists.agents_received = true;
  w.redraw();
}

void SidebarWindow::workspaces(std::vector<korvo_client::ShellWorkspace> list) {
  w.view->screen->workspaces = std::move(list);
  w.view->screen->workspaces_received = true;
  w.redraw();
}

std::vector<std::string> SidebarWindow::top_down(std::vector<std::string> ids) {
  // Drops absent ids first, since the sort reads the bounds of each one that remains. Ids at the
  // same height keep their given order.
  std::erase_if(ids, [&](const std::string& id) { return !w.window.bounds(id); });
  std::stable_sort(ids.begin(), ids.end(), [&](const auto& a, const auto& b) {
    return w.window.bounds(a)->top() < w.window.bounds(b)->top();
  });
  return ids;
}

std::string SidebarWindow::texts() { return w.window.text("korvo-sidebar-content").value_or(""); }

}  // namespace korvo::gui::testing
