// korvo/gui/mission/mission_navigation_test.cpp — Mission Control's navigation inside a window:
// resuming a closed session by its number, Escape stepping back and other pages closing it, the
// router and the answer field's focus through the window's own tree, and going to a live agent on
// an attached session of the fake daemon.
#include "korvo/gui/mission/mission_view.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QSizeF>

#include <gtest/gtest.h>

#include "korvo/gui/mission/mission_test_support.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_client/messages.h"
#include "korvo_client/mission.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::mission::MissionRow;
using testing::agents_snapshot;
using testing::AgentsDaemon;
using testing::has_toast;
using testing::MissionWindow;
using testing::RootWindow;
using testing::ShellFixture;

// The shown session's workspace w1 in /src/korvo/ and an agent in it on session s-open.
void open_workspace(KorvoView& v) {
  korvo_client::ShellWorkspace workspace;
  workspace.id = "w1";
  workspace.cwd = "/src/korvo/";
  if (!v.screen) v.screen.emplace();
  v.screen->workspaces = {workspace};
  v.lists.agents = {
      korvo_client::control::AgentInfo{.pane = "7", .agent = "claude", .session = "s-open"}};
}

TEST(MissionView, ResumingPicksTheSessionByItsNumberAmongTheClosedOnes) {
  MissionWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) { open_workspace(v); });
  w.select("resume:claude:w1:1");
  w.key("enter");
  EXPECT_EQ(w.page().status_text, "Resuming claude…");
  w.settle();
  EXPECT_TRUE(has_toast(*w.view, "Resumed claude"));
  ASSERT_EQ(w.daemon.log().size(), 2u);
  EXPECT_EQ(w.daemon.log()[1], R"(agent.resume {"session_id":"s2"})");
  EXPECT_TRUE(w.view->pages.get<mission::MissionWindow>().open) << "resuming stays on the page";

  // A third one does not exist: s-open is open, s1 and s2 are the only closed ones.
  w.page().snapshot->rows.push_back(
      MissionRow{.agent = "claude", .state = "done", .workspace_id = "w1"});
  w.run([](KorvoView& v, korvo_ui::Context&) { open_workspace(v); });
  w.select("resume:claude:w1:2");
  w.key("enter");
  w.settle();
  EXPECT_TRUE(has_toast(*w.view, "Could not find that claude session"));

  w.run([](KorvoView& v, korvo_ui::Context&) { v.screen->workspaces.clear(); });
  w.key("enter");
  EXPECT_TRUE(has_toast(*w.view, "That session's workspace is not open"));
  EXPECT_TRUE(w.page().status_text.empty());
}

TEST(MissionView, EscapeStepsBackThenClosesAndOtherPagesCloseItToo) {
  MissionWindow w;
  w.select("pane:7");
  w.key("x");
  w.key("escape");
  EXPECT_FALSE(w.page().pending_close);
  w.key("escape");
  EXPECT_FALSE(w.page().selection);
  EXPECT_TRUE(w.view->pages.get<mission::MissionWindow>().open);
  w.key("escape");
  EXPECT_FALSE(w.view->pages.get<mission::MissionWindow>().open);
  EXPECT_EQ(shown_page_id(*w.view), "");

  w.run([](KorvoView& v, korvo_ui::Context& cx) { mission::open_mission_page(v, cx); });
  w.select("pane:7");
  w.page().answer_mode = true;
  w.run([](KorvoView& v, korvo_ui::Context&) { close_transient_ui(v); });
  EXPECT_FALSE(w.view->pages.get<mission::MissionWindow>().open);
  EXPECT_FALSE(w.page().selection || w.page().answer_mode);
  EXPECT_TRUE(w.page().snapshot) << "the rows stay for the next opening";
}

// Through the window's own tree, keys and focus: the router shows the page at its width, an
// unselected row's approve button selects it, opens the pane and acts on it, and answer mode
// gives the answer field the keys from the next frame on.
TEST(MissionView, TheRouterShowsThePageAndTheAnswerFieldTakesTheFocus) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 900));
  AgentsDaemon daemon(w.view->api_socket());
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    mission::open_mission_page(v, cx);
    v.pages.get<mission::MissionPageState>().snapshot = agents_snapshot();
  });
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-page-mission"));
  ASSERT_TRUE(w.window.bounds("korvo-mission-row-pane:7"));
  w.window.click("korvo-mission-approve-pane:7");
  EXPECT_EQ(w.view->pages.get<mission::MissionPageState>().selection, "pane:7");
  EXPECT_TRUE(w.view->pages.get<mission::MissionPageState>().details_open);
  EXPECT_EQ(w.view->pages.get<mission::MissionPageState>().status_text, "Approve claude…");

  // The keys reach the page until the window's first ticks find no daemon installed here.
  w.window.key("a");
  EXPECT_TRUE(w.view->pages.get<mission::MissionPageState>().answer_mode);
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-mission-answer-field"));
  EXPECT_TRUE(w.view->pages.get<mission::MissionWindow>().mission_answer->focus.is_focused(
      w.window.window()));
  for (const char* key : {"y", "e", "s"}) w.window.key(key);
  EXPECT_EQ(w.view->pages.get<mission::MissionWindow>().mission_answer->shared_text->text(), "yes")
      << "the field has the keys";
  f.clock.advance(std::chrono::seconds(1));  // the pane slides in
  w.redraw();
  w.window.click("korvo-mission-side-close");
  EXPECT_FALSE(w.view->pages.get<mission::MissionPageState>().details_open);
  EXPECT_TRUE(w.view->pages.get<mission::MissionPageState>().answer_mode)
      << "the header's Close keeps answer mode";
  w.redraw();
  w.window.key("escape");
  EXPECT_FALSE(w.view->pages.get<mission::MissionPageState>().answer_mode);
  w.redraw();
  EXPECT_FALSE(w.view->pages.get<mission::MissionWindow>().mission_answer->focus.is_focused(
      w.window.window()));

  // The pane's Close asks first, then closes the agent's pane.
  w.window.key("o");
  w.redraw();
  f.clock.advance(std::chrono::seconds(1));  // the pane slides in
  w.view.update([](KorvoView&, korvo_ui::Context& cx) { cx.notify(); });
  w.redraw();
  w.window.click("korvo-mission-close-pane");
  EXPECT_EQ(w.view->pages.get<mission::MissionPageState>().pending_close, "pane:7");
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-mission-close-pane"), "Confirm close");
  w.window.click("korvo-mission-close-pane");
  EXPECT_FALSE(w.view->pages.get<mission::MissionPageState>().pending_close);
  EXPECT_EQ(w.view->pages.get<mission::MissionPageState>().status_text, "Close claude…");

  // Both workers run at once; their requests may arrive in either order.
  for (int i = 0; i < 500 && (daemon.log().size() < 2 ||
                              !w.view->pages.get<mission::MissionPageState>().status_text.empty());
       ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(5ms);
  }
  auto log = daemon.log();
  std::ranges::sort(log);
  EXPECT_EQ(log, (std::vector<std::string>{R"(agent.keys {"target":"7","keys":["y","enter"]})",
                                           R"(pane.close {"pane":"7"})"}));
  for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(5ms);
  }
}

// Going to a live agent closes the page and asks the attached session to focus the pane.
TEST(MissionView, GoOnALiveRowClosesThePageAndFocusesThePane) {
  testing::AttachFixture f;
  f.script(testing::kOneFrame);
  f.start_server("default");
  auto view = f.open_window();
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    mission::open_mission_page(v, cx);
    v.pages.get<mission::MissionPageState>().snapshot = agents_snapshot();
    v.pages.get<mission::MissionPageState>().selection = "pane:9";
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = "enter";
    mission::mission_key_down(v, e, cx);
  });
  EXPECT_FALSE(view->pages.get<mission::MissionWindow>().open);
  EXPECT_FALSE(view->pages.get<mission::MissionPageState>().selection);
  ASSERT_TRUE(view->focus_request);
  EXPECT_EQ(view->focus_request->pane, "9");
  // The pane's focus goes over the control socket, the workspace's over the session: either may
  // reach the daemon's log first.
  EXPECT_TRUE(f.tick_until(view, [&](const KorvoView&) {
    return !f.log_lines_containing(R"("method":"pane.focus","params":{"pane":"9"})").empty() &&
           !f.log_lines_containing(R"(FocusTarget target="w1")").empty();
  }));
  EXPECT_EQ(f.log_lines_containing(R"(FocusTarget target="w1")").size(), 1u)
      << "the row's workspace";
}

}  // namespace
}  // namespace korvo::gui
