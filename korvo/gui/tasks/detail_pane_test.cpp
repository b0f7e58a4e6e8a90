/*
 * Draws the tasks page through a PageFixture and checks the detail pane of the selected task: its
 * operation buttons, its fields and sections, and the listener calls its clicks cause. Each test
 * fills f.tasks, names the selected task and calls settle() before it looks anything up. A test
 * that changes the fixture afterwards calls f.t.draw() first, so that the next checks see a new
 * frame.
 */
#include <gtest/gtest.h>

#include "korvo/gui/tasks/page_render.h"
#include "korvo/gui/tasks/render_test_support.h"

namespace korvo::gui::tasks {
namespace {

using testing::kNow;
using testing::PageFixture;
using testing::task;

std::vector<std::string> op_buttons(const PageFixture& f) {
  return f.ids_starting("korvo-task-op-");
}

TEST(TaskDetail, OperationButtonsPerStatusAndDeleteOnEvery) {
  const struct {
    std::optional<TaskStatus> status;
    std::vector<std::string> ops;
  } kCases[] = {
      {TaskStatus::Running, {"Run gate & finish", "Release"}},
      {TaskStatus::Claimed, {"Release"}},
      {TaskStatus::Review, {"Run gate & finish", "Retry"}},
      {TaskStatus::Blocked, {"Retry", "Release"}},
      {TaskStatus::Queued, {"Start"}},
      {std::nullopt, {"Start"}},
      {TaskStatus::Done, {"Merge"}},
      {TaskStatus::Merging, {}},
      {TaskStatus::Merged, {}},
      {TaskStatus::Failed, {"Retry"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status ? std::string(status_word(*c.status)) : "none");
    PageFixture f;
    f.tasks = {task("t1", c.status)};
    f.page.selected = "t1";
    f.settle();
    std::vector<std::string> expected;
    for (const auto& op : c.ops) expected.push_back("korvo-task-op-" + op);
    // The delete button shares the id prefix, so op_buttons returns it too. It is expected last
    // for each status, and for Merging and Merged it is the only button.
    expected.push_back("korvo-task-op-delete");
    EXPECT_EQ(op_buttons(f), expected);
    EXPECT_TRUE(f.shows(std::string(status_label(shown_status(c.status)))));
  }
}

TEST(TaskDetail, FieldsAndSections) {
  PageFixture f;
  Task t = task("t1", TaskStatus::Queued, "Ship it");
  // Three kinds of dependency: "m" is listed and merged, "d" is listed but only done, and "ghost"
  // is not in f.tasks at all.
  t.deps = {"m", "d", "ghost"};
  t.root = "/w/app/";
  t.attempt = 2;
  t.prompt = "do the thing";
  t.outputs = {"first", "second", "third"};
  t.assignee = 4;
  Task merged = task("m", TaskStatus::Merged);
  Task done = task("d", TaskStatus::Done);
  f.tasks = {t, merged, done};
  f.page.selected = "t1";
  f.settle();
  EXPECT_TRUE(f.shows("Attempt"));
  EXPECT_TRUE(f.shows("2"));
  EXPECT_TRUE(f.shows("m, d, ghost"));
  EXPECT_TRUE(f.shows("Blocked by"));
  EXPECT_TRUE(f.shows("d")) << "only listed, unmerged dependencies block";
  EXPECT_TRUE(f.shows("app")) << "the project root's last folder";
  EXPECT_TRUE(f.shows("pane 4")) << "no agent runs in the pane";
  EXPECT_TRUE(f.shows("PROMPT"));
  EXPECT_TRUE(f.shows("third"));
  EXPECT_FALSE(f.shows("second"));
  EXPECT_FALSE(f.shows("GATE"));
  EXPECT_TRUE(f.shows("just now"));

  // A first attempt is not worth a field, and an age of 300 seconds reads as 300 / 60 = 5 minutes.
  f.tasks[0].attempt = 1;
  f.tasks[0].deps = {"m"};
  f.tasks[0].updated = kNow - 300;
  f.t.draw();
  EXPECT_FALSE(f.shows("Attempt"));
  EXPECT_TRUE(f.shows("After"));
  EXPECT_FALSE(f.shows("Blocked by")) << "every dependency is merged";
  EXPECT_TRUE(f.shows("5m ago"));
  // One second short of a full minute still reads "just now".
  f.tasks[0].updated = kNow - 59;
  f.t.draw();
  EXPECT_TRUE(f.shows("just now"));
}

TEST(TaskDetail, ButtonsReachTheListenersAndDeleteArms) {
  PageFixture f;
  f.tasks = {task("t1", TaskStatus::Queued)};
  f.page.selected = "t1";
  f.settle();
  EXPECT_TRUE(f.shows("Delete"));
  f.t.click("korvo-task-op-Start");
  f.t.click("korvo-task-op-delete");
  f.t.click("korvo-task-detail-close");
  EXPECT_EQ(f.requests.log,
            (std::vector<std::string>{"op Start t1", "delete t1", "close"}));
  // The click above only logged its request; the button's text changes once pending_delete names
  // the task.
  f.page.pending_delete = "t1";
  f.t.draw();
  EXPECT_TRUE(f.shows("Confirm delete"));
}

}  // namespace
}  // namespace korvo::gui::tasks
