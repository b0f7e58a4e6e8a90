// korvo/gui/tasks/tasks_failures_test.cpp — the tasks page's operations that fail inside a
// window against the fake daemon over real sockets: a start the daemon refuses toasts its error,
// and a refused thread toasts while the next operation still works.
#include "korvo/gui/tasks/tasks_view.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using jobs::TaskOp;
using testing::has_toast;
using testing::params_of;
using testing::TasksWindow;

TEST(TasksView, AFailedStartToastsItsError) {
  TasksWindow w(R"("task.list": {"result": {"tasks": [
      {"id": "t1", "status": "queued", "project": {"workspace_id": "w1"}},
      {"id": "t2"}, {"id": "t3"}, {"id": "t4"}]}},
      "task.start": {"error": {"code": "busy", "message": "no free agent"}})");
  w.op("t1", TaskOp::Start);
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) {
    for (const Toast& t : v.toasts.entries()) {
      if (t.message.starts_with("Start failed: ")) return t.level == ToastLevel::Error;
    }
    return false;
  }));
  EXPECT_EQ(params_of(w.f, "task.start")[0].at("workspace_id"), "w1") << "the task's own";
  EXPECT_EQ(w.page().status_line, "");
}

TEST(TasksView, ARefusedThreadToastsAndTheNextOperationWorks) {
  TasksWindow w;
  {
    jobs::RefuseThreadsForTesting refuse;
    w.op("t2", TaskOp::Retry);
  }
  EXPECT_TRUE(has_toast(*w.view, std::string(jobs::kSpawnFailed)));
  EXPECT_EQ(w.page().status_line, "");
  w.op("t2", TaskOp::Retry);
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Retrying t2"); }));
}

}  // namespace
}  // namespace korvo::gui
