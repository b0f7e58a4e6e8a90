// korvo/gui/tasks/task_submit_refused_test.cpp — the compose form's submit against the fake
// daemon over real sockets when it cannot go: a blank title or no workspace toasts, keeps the
// form open and sends nothing.
#include "korvo/gui/tasks/task_compose_view.h"

#include <gtest/gtest.h>

#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_test_support.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::has_toast;
using testing::SubmitWindow;
using testing::workspace;

TEST(TaskCompose, ABlankTitleOrNoWorkspaceToastsAndSendsNothing) {
  SubmitWindow s;
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    if (!v.screen) v.screen.emplace();
    v.screen->workspaces = {workspace("w1", "/nonexistent-korvo-folder", true)};
    tasks::open_tasks_page(v, cx, false);
    tasks::start_task_compose(v, cx);
  });
  s.type_title("   ");
  s.run([](KorvoView& v, korvo_ui::Context& cx) { tasks::submit_task_compose(v, cx); });
  EXPECT_TRUE(has_toast(*s.view, "A task needs a title"));
  s.type_title("Real");
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    v.screen->workspaces.clear();
    tasks::submit_task_compose(v, cx);
  });
  EXPECT_TRUE(has_toast(*s.view, "Open a workspace to queue a task"));
  EXPECT_TRUE(s.view->pages.get<tasks::TasksPageState>().compose_open);
  s.f.tick_for(s.view, 100ms);
  EXPECT_TRUE(s.adds().empty());
}

}  // namespace
}  // namespace korvo::gui
