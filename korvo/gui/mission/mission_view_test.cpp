// korvo/gui/mission/mission_view_test.cpp — Mission Control's row actions inside a window: approve,
// close, dismiss and answer against a stand-in daemon on the window's own request socket, and their
// outcomes through the event pump. Resuming, the keys that step back, the router and going to a
// live agent are in mission_navigation_test.cpp.
#include "korvo/gui/mission/mission_view.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/mission/mission_test_support.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using testing::has_toast;
using testing::MissionWindow;

TEST(MissionView, ApproveShowsItsBusyLineThenATostAndFetchesAgain) {
  MissionWindow w;
  w.select("pane:7");
  w.key("y");
  EXPECT_EQ(w.page().status_text, "Approve claude…");
  w.settle();
  EXPECT_TRUE(has_toast(*w.view, "Approved claude"));
  EXPECT_FALSE(w.page().last_fetch) << "the next tick fetches";
  EXPECT_EQ(w.daemon.log(),
            std::vector<std::string>{R"(agent.keys {"target":"7","keys":["y","enter"]})"});
}

TEST(MissionView, CloseAsksTwiceAndAnotherActionDisarmsIt) {
  MissionWindow w;
  w.select("pane:7");
  w.key("x");
  EXPECT_EQ(w.page().pending_close, "pane:7");
  EXPECT_TRUE(w.page().status_text.empty()) << "the first x only arms";
  w.key("y");
  EXPECT_FALSE(w.page().pending_close);
  w.settle();
  w.key("x");
  w.key("x");
  EXPECT_EQ(w.page().status_text, "Close claude…");
  w.settle();
  EXPECT_TRUE(has_toast(*w.view, "Closed claude"));
  EXPECT_EQ(w.logged("agent.keys"), 1u);
  EXPECT_EQ(w.logged("pane.close"), 1u);
  EXPECT_EQ(w.daemon.log().back(), R"(pane.close {"pane":"7"})");
}

TEST(MissionView, DismissingAResumableSessionHidesItAndSendsNothing) {
  MissionWindow w;
  w.select("resume:claude:w1:0");
  w.key("y");
  EXPECT_EQ(w.page().selection, "resume:claude:w1:0") << "approve does nothing on a session";
  w.key("x");
  EXPECT_TRUE(w.page().dismissed.contains("resume:claude:w1:0"));
  EXPECT_FALSE(w.page().selection);
  EXPECT_TRUE(has_toast(*w.view, "Dismissed claude session"));
  const auto rows = mission::listed_rows(w.page());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.back().id, "resume:claude:w1:1") << "the other session keeps its id";
  EXPECT_TRUE(w.daemon.log().empty());
}

TEST(MissionView, WithoutATargetTheActionCannotReachTheDaemon) {
  MissionWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "unsaved-machine"; });
  w.select("pane:9");
  w.key("f");
  w.settle();
  EXPECT_TRUE(has_toast(*w.view, "Could not reach the daemon"));
  EXPECT_TRUE(w.daemon.log().empty());
}

TEST(MissionView, ARefusedThreadShowsTheToastAndEmptiesTheBusyLine) {
  MissionWindow w;
  w.select("pane:7");
  {
    jobs::RefuseThreadsForTesting refuse;
    w.key("y");
  }
  EXPECT_TRUE(w.page().status_text.empty());
  EXPECT_TRUE(has_toast(*w.view, "failed to spawn thread"));
  EXPECT_TRUE(w.view->pages.get<mission::MissionWindow>().open) << "the window goes on";
}

TEST(MissionView, TheAnswerIsTrimmedAndBlankAnswersSendNothing) {
  MissionWindow w;
  w.select("pane:7");
  w.set_answer("left over");
  w.key("a");
  EXPECT_TRUE(w.page().answer_mode);
  EXPECT_TRUE(w.page().details_open);
  EXPECT_EQ(w.view->pages.get<mission::MissionWindow>().mission_answer->shared_text->text(), "")
      << "a empties the field";

  w.set_answer("   ");
  w.key("enter");
  EXPECT_FALSE(w.page().answer_mode);
  EXPECT_TRUE(w.page().status_text.empty());

  w.key("a");
  w.set_answer("  yes ");
  w.key("enter", true);
  EXPECT_TRUE(w.page().answer_mode) << "Shift+Enter belongs to the field";
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<mission::MissionPageState>().details_open = false;
  });
  w.key("enter");
  EXPECT_FALSE(w.page().answer_mode);
  EXPECT_EQ(w.page().status_text, "Answering claude…");
  w.settle();
  EXPECT_TRUE(has_toast(*w.view, "Answered claude"));
  EXPECT_EQ(w.daemon.log(),
            std::vector<std::string>{R"(agent.prompt {"target":"7","text":"yes"})"});

  w.key("a");
  w.key("escape");
  EXPECT_FALSE(w.page().answer_mode);
  EXPECT_EQ(w.page().selection, "pane:7");
}

}  // namespace
}  // namespace korvo::gui
