// The window's answers to `korvo ctl` requests for its own state: the state reply, the sidebar
// and the session tabs, and a request that comes over the control socket.
#include "korvo/gui/window/ctl/ctl_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "korvo/gui/browser/ctl_test_support.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/ctl/ctl_socket_test_support.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_bar.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/control_layout.h"

namespace korvo::gui {
namespace {

using testing::AgentWindow;
namespace cmd = ctl::cmd;

// Runs as one sequence in which later steps build on the state left by earlier ones: SidebarOpen
// leaves the sidebar open for SidebarClose, which leaves it closed for SidebarToggle. Replies are
// compared as whole strings, so the order of their keys is checked too.
TEST(CtlWindow, StateSidebarAndSessionTabs) {
  AgentWindow w;
  w.v().layout_motion.open = false;
  w.v().right_sidebar.tab = RightSidebarTab::Files;
  EXPECT_EQ(
      w.send(cmd::State{}),
      R"({"ok":true,"data":{"sidebar":{"visible":false,"tab":"files"},"browser":{"tabs":1,"url":"","agent_tabs":0,"held":0}}})");
  EXPECT_EQ(w.send(cmd::Ping{}), R"({"ok":true})");
  EXPECT_EQ(w.send(cmd::TabFocus{.index = 9}), R"({"ok":false,"error":"there is no tab 9"})");
  // The refused focus must leave nothing pending; the same field holds 2 once tab 2 exists.
  EXPECT_FALSE(w.v().core.tab_strip.pending_tab_focus);
  korvo_client::control::Tab session_tab;
  // The tab is found by this index although it is not at position 2 in the list.
  session_tab.index = 2;
  w.v().lists.tabs.push_back(session_tab);
  EXPECT_EQ(w.send(cmd::TabFocus{.index = 2}), R"({"ok":true})");
  EXPECT_EQ(w.v().core.tab_strip.pending_tab_focus, 2);

  EXPECT_EQ(w.send(cmd::SidebarOpen{.tab = ctl::SidebarTab::Browser}), R"({"ok":true})");
  EXPECT_TRUE(w.v().layout_motion.open);
  EXPECT_EQ(w.v().right_sidebar.tab, RightSidebarTab::Browser);
  w.send(cmd::SidebarClose{});
  EXPECT_FALSE(w.v().layout_motion.open);
  w.send(cmd::SidebarToggle{});
  EXPECT_TRUE(w.v().layout_motion.open);
}

// Through the control socket: the shell hands each request to its main window's handler.
TEST(CtlWindow, ARequestOverTheSocketReachesTheMainWindow) {
  testing::ShellFixture shell;
  korvo_ui::Entity<KorvoView> view = shell.open_window();
  shell.shell->serve_control_socket();
  const auto send = [&](ctl::Request request) {
    return testing::send_over_control_socket(shell, std::move(request));
  };
  // The first 31 characters end inside the "active" key, which is enough to show that the new tab
  // is number 2, next to the one the window starts with. The rest of the reply is not compared.
  EXPECT_EQ(send(cmd::BrowserNew{}).substr(0, 31), R"({"ok":true,"data":{"tab":2,"act)");
  const std::string tabs = send(cmd::BrowserTabs{});
  EXPECT_NE(tabs.find(R"("tab":2,"active":true)"), std::string::npos) << tabs;
  // The same refusal as in the direct test, now with the reply carried through the socket.
  EXPECT_EQ(send(cmd::TabFocus{.index = 9}), R"({"ok":false,"error":"there is no tab 9"})");
}

}  // namespace
}  // namespace korvo::gui
