// korvo/gui/tasks/tasks_test_support.h — a window on this computer's fake daemon whose task list
// (t1 and t7, t8 queued, t2 failed) has arrived, with the tasks page open, for the tests of the
// page's operations; and one whose daemon takes task.add, for the compose form's submit. Their
// members are compiled once, in tasks_test_support.cpp.
//   TasksWindow w;  w.op("t7", TaskOp::Start);  ASSERT_TRUE(w.wait_for("task.start", 1));
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/daemon_log_test_support.h"

namespace korvo::gui::tasks {
struct TasksPageState;
}  // namespace korvo::gui::tasks

namespace korvo::gui::testing {

// The daemon's replies: the task list, and an empty result for each operation.
extern const std::string_view kTaskReplies;

struct TasksWindow {
  // `replies`: the daemon's API replies; `board`: the page opens as the board.
  explicit TasksWindow(std::string_view replies = kTaskReplies, bool board = false);
  ~TasksWindow();

  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  void op(const std::string& id, jobs::TaskOp op);
  // Builds the page once, as the router does each frame.
  void draw_page();
  // Ticks until the daemon logged `count` requests for `method`.
  bool wait_for(std::string_view method, std::size_t count);
  tasks::TasksPageState& page();

  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// A window on this computer's fake daemon with its task list (t1, t2); task.add answers t9.
struct SubmitWindow {
  SubmitWindow();
  ~SubmitWindow();

  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // The params of each task.add the daemon was sent, in order.
  std::vector<korvo_client::Json> adds() const;
  void type_title(std::string_view title);

  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
