// korvo/gui/tasks/tasks_view_test.cpp — the tasks page's operations inside a window against the
// fake daemon over real sockets (read back from the daemon's log): start with the board's pick
// and retry without a workspace. Failures are in tasks_failures_test.cpp.
#include "korvo/gui/tasks/tasks_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_test_support.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using jobs::TaskOp;
using korvo_client::Json;
using testing::has_toast;
using testing::kTaskReplies;
using testing::params_of;
using testing::TasksWindow;

// The picks differ on purpose: t7 has just a workspace and t8 also an agent. The requests are
// compared as whole JSON values, so an agent key sent for t7 would fail the test.
TEST(TasksView, StartSendsTheBoardsPickAndNoAgentUnlessPicked) {
  TasksWindow w(kTaskReplies, true);
  {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the board reads it.
    std::ofstream(w.view->config_dir / "orchestration.json") << R"({"version": 3, "machines": {
        "local": {"picks": {"t7": {"workspace": "wpick"},
                            "t8": {"workspace": "w8", "agent": "claude"}}}}})";
  }
  w.draw_page();  // the board, shown once, reads the store
  w.op("t7", TaskOp::Start);
  EXPECT_EQ(w.page().status_line, "Start t7…");
  // The toast shows that the first result has been applied, so the status line can be checked for
  // being empty again.
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Started t7"); }));
  EXPECT_EQ(w.page().status_line, "");
  w.op("t8", TaskOp::Start);
  // Two, because the request for t7 is already in the log.
  ASSERT_TRUE(w.wait_for("task.start", 2));
  const auto sent = params_of(w.f, "task.start");
  EXPECT_EQ(sent[0], Json::parse(
                         R"({"id":"t7","mode":"worktree","focus":false,"workspace_id":"wpick"})"));
  EXPECT_EQ(sent[1], Json::parse(R"({"id":"t8","mode":"worktree","focus":false,)"
                                 R"("workspace_id":"w8","agent":"claude"})"));
}

// No picks are written here, so a start finds no workspace, while a retry sends nothing but the
// id.
TEST(TasksView, WithoutAWorkspaceRetryStillGoesAndStartIsRefused) {
  TasksWindow w;
  w.op("t2", TaskOp::Retry);
  ASSERT_TRUE(w.wait_for("task.retry", 1));
  EXPECT_EQ(params_of(w.f, "task.retry")[0], Json::parse(R"({"id":"t2"})"));
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Retrying t2"); }));
  w.op("t1", TaskOp::Start);
  // There is no tick between the call and this check: the refusal comes from run_task_op itself,
  // not from a worker's result.
  EXPECT_TRUE(has_toast(*w.view, "Open a workspace to start a task"));
  EXPECT_EQ(w.page().status_line, "") << "nothing started";
  // A request sent by mistake would need time to reach the log; without this wait the empty check
  // could pass too early.
  w.f.tick_for(w.view, 100ms);
  EXPECT_TRUE(params_of(w.f, "task.start").empty());
}

}  // namespace
}  // namespace korvo::gui
