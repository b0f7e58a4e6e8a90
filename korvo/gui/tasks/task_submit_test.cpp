// korvo/gui/tasks/task_submit_test.cpp — the compose form's submit against the fake daemon over
// real sockets: only what was given is sent and the form closes before the reply. A blank title
// or no workspace is in task_submit_refused_test.cpp.
#include "korvo/gui/tasks/task_compose_view.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_pickers.h"
#include "korvo/gui/tasks/tasks_test_support.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using tasks::TaskField;
using testing::SubmitWindow;
using testing::workspace;

TEST(TaskCompose, SubmitSendsOnlyWhatWasGivenAndClosesBeforeTheReply) {
  SubmitWindow s;
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    if (!v.screen) v.screen.emplace();
    // The only workspace there is: the form never picks one here, yet the request must carry w1.
    v.screen->workspaces = {workspace("w1", "/nonexistent-korvo-folder", true)};
    tasks::open_tasks_page(v, cx, false);
    tasks::start_task_compose(v, cx);
  });
  // The outer spaces must be gone from the title that is sent.
  s.type_title("  Ship it  ");
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    // Two calls for the same field add up instead of replacing each other, so deps must hold both
    // ids in the order they were given.
    set_task_machine(v, cx, TaskField::RunsAfter, "t1");
    set_task_machine(v, cx, TaskField::RunsAfter, "t2");
    tasks::submit_task_compose(v, cx);
  });
  // Checked before the test waits for the request, so closing the form and setting the status line
  // cannot depend on an answer from the daemon.
  EXPECT_FALSE(s.view->pages.get<tasks::TasksPageState>().compose_open);
  EXPECT_EQ(s.view->pages.get<tasks::TasksPageState>().status_line, "Adding task…");
  // The request goes over a real socket, so the window is ticked until the fake daemon has logged
  // it.
  ASSERT_TRUE(s.f.tick_until(s.view, [&](const KorvoView&) { return s.adds().size() == 1; }));
  const Json sent = s.adds()[0];
  EXPECT_EQ(sent.at("title"), "Ship it");
  EXPECT_EQ(sent.at("workspace_id"), "w1");
  EXPECT_EQ(sent.at("deps"), Json::parse(R"(["t1","t2"])"));
  // The keys themselves must be missing: a null or an empty value would still fail here.
  for (const char* absent : {"prompt", "paths", "gate"}) {
    EXPECT_FALSE(sent.contains(absent)) << absent;
  }
}

}  // namespace
}  // namespace korvo::gui
