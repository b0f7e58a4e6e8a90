/*
 * Opens windows on a scripted fake daemon and drives them for the task tests. Each constructor
 * scripts the replies, starts the server, opens the window and ticks until the session is attached
 * and the expected number of tasks has arrived. Later steps run inside a view update or tick the
 * fixture until the daemon's log shows a request.
 */
#include "korvo/gui/tasks/tasks_test_support.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {
namespace {

// `replies` is spliced in as the members of a JSON object, so it must be comma-separated pairs
// without outer braces: `"task.start": {"result": {}}` gives `{"api": {"replies": {"task.start":
// {"result": {}}}}}`.
korvo_ui::Entity<KorvoView> started(AttachFixture& f, std::string_view replies) {
  f.script(fmt::format(R"({{"api": {{"replies": {{{}}}}}}})", replies));
  f.start_server("default");
  return f.open_window();
}

korvo_ui::Entity<KorvoView> submit_started(AttachFixture& f) {
  f.script(R"({"api": {"replies": {"task.list": {"result": {"tasks": [
      {"id": "t1", "title": "One"}, {"id": "t2", "title": "Two"}]}},
      "task.add": {"result": {"id": "t9"}}}}})");
  f.start_server("default");
  return f.open_window();
}

}  // namespace

const std::string_view kTaskReplies = R"("task.list": {"result": {"tasks": [
      {"id": "t1", "title": "One", "status": "queued"},
      {"id": "t2", "title": "Two", "status": "failed"},
      {"id": "t7", "title": "Seven", "status": "queued"},
      {"id": "t8", "title": "Eight", "status": "queued"}]}},
    "task.start": {"result": {}}, "task.retry": {"result": {}}, "task.delete": {"result": {}},
    "task.merge": {"result": {}})";

TasksWindow::TasksWindow(std::string_view replies, bool board) : view(started(f, replies)) {
  // The wait needs exactly four tasks, so replies passed in place of kTaskReplies must list four
  // as well. A timeout records a failure, and the constructor still goes on to open the page.
  EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) {
    return v.session_attached && v.lists.tasks.size() == 4;
  })) << "the feed's task list";
  run([board](KorvoView& v, korvo_ui::Context& cx) { tasks::open_tasks_page(v, cx, board); });
}

// The body runs before the members are destroyed, so the fixture and the view are both still alive
// here.
TasksWindow::~TasksWindow() { f.settle_machine_lists(view); }

void TasksWindow::op(const std::string& id, jobs::TaskOp op) {
  run([&](KorvoView& v, korvo_ui::Context& cx) { tasks::run_task_op(v, cx, id, op); });
}

void TasksWindow::draw_page() {
  run([](KorvoView& v, korvo_ui::Context&) { (void)tasks::tasks_page_content(v, v.window); });
}

bool TasksWindow::wait_for(std::string_view method, std::size_t count) {
  // The count covers the whole log, so waiting for a second request takes 2, not 1.
  return f.tick_until(view, [&](const KorvoView&) { return requests_logged(f, method) >= count; });
}

tasks::TasksPageState& TasksWindow::page() { return view->pages.get<tasks::TasksPageState>(); }

SubmitWindow::SubmitWindow() : view(submit_started(f)) {
  EXPECT_TRUE(f.tick_until(
      view, [](const KorvoView& v) { return v.session_attached && v.lists.tasks.size() == 2; }));
}

SubmitWindow::~SubmitWindow() { f.settle_machine_lists(view); }

void SubmitWindow::type_title(std::string_view title) {
  const auto& input = view->pages.get<tasks::ComposeState>().inputs->title;
  input.update([&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(title, cx); });
}

}  // namespace korvo::gui::testing
