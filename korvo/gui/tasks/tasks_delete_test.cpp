// korvo/gui/tasks/tasks_delete_test.cpp — the tasks page's delete inside a window against the fake
// daemon: it takes two clicks in a row on the same task, a row click or another operation disarms
// it, and the pane closes before the daemon's reply.
#include "korvo/gui/tasks/tasks_view.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using jobs::TaskOp;
using korvo_client::Json;
using testing::has_toast;
using testing::params_of;
using testing::TasksWindow;

TEST(TasksView, DeleteNeedsTwoClicksInARowAndClosesThePaneAtOnce) {
  TasksWindow w;
  auto click_delete = [&](const std::string& id) {
    w.run([&](KorvoView& v, korvo_ui::Context& cx) { tasks::click_task_delete(v, cx, id); });
  };
  w.run([](KorvoView& v, korvo_ui::Context& cx) { tasks::click_task_row(v, cx, "t1"); });
  // Delete, then Close: nothing is deleted.
  click_delete("t1");
  EXPECT_EQ(w.page().pending_delete, "t1");
  w.run([](KorvoView& v, korvo_ui::Context& cx) { tasks::click_task_row(v, cx, "t1"); });
  EXPECT_FALSE(w.page().pending_delete) << "a row click drops it";
  // Delete, then Merge: the merge cancels the delete.
  click_delete("t1");
  w.op("t1", TaskOp::Merge);
  EXPECT_FALSE(w.page().pending_delete);
  click_delete("t1");
  EXPECT_EQ(w.page().pending_delete, "t1") << "armed again, not deleted";
  // Delete, Delete: sent, and the pane closes before the reply.
  w.run([](KorvoView& v, korvo_ui::Context& cx) { tasks::click_task_row(v, cx, "t2"); });
  click_delete("t2");
  click_delete("t2");
  EXPECT_FALSE(w.page().selected);
  EXPECT_EQ(w.page().status_line, "Delete t2…");
  ASSERT_TRUE(w.wait_for("task.delete", 1));
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Deleted t2"); }));
  const auto deleted = params_of(w.f, "task.delete");
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0], Json::parse(R"({"id":"t2"})"));
}

}  // namespace
}  // namespace korvo::gui
