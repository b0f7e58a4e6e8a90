// korvo/gui/left_sidebar/sidebar_test_support.h — for the left sidebar's tests: a main window whose
// daemon keeps a sidebar band of kSidebarColumns, with this computer's agent and workspace lists
// as the test gives them, and builders for those records. Its members are compiled once, in
// sidebar_test_support.cpp.
//   ShellFixture f;  SidebarWindow s(f);  s.agents({sidebar_agent("%1", "working")});
//   EXPECT_EQ(s.top_down({"korvo-agent-local-%1", "korvo-agent-local-%2"}), ...);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/messages.h"

namespace korvo::gui::testing {

inline constexpr std::uint16_t kSidebarColumns = 30;

// A claude agent named "agent {pane}".
korvo_client::control::AgentInfo sidebar_agent(std::string pane, std::string status,
                                               bool focused = false);
// A workspace whose id is its name.
korvo_client::ShellWorkspace sidebar_workspace(std::string id, std::uint16_t index,
                                               std::string cwd, bool nested = false,
                                               bool active = false);
// $HOME, which decides the home workspace.
std::string sidebar_home();

struct SidebarWindow {
  explicit SidebarWindow(ShellFixture& f);
  void agents(std::vector<korvo_client::control::AgentInfo> list);
  void workspaces(std::vector<korvo_client::ShellWorkspace> list);
  // Element ids among `ids` in the order they are drawn from the top; absent ones left out.
  std::vector<std::string> top_down(std::vector<std::string> ids);
  // What the sidebar shows as one text.
  std::string texts();

  korvo_ui::FakeClock& clock;
  RootWindow w;
};

}  // namespace korvo::gui::testing
