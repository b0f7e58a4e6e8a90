// korvo/gui/tasks/tasks_keys_test.cpp — the tasks page's keys and its place in the window: the
// list keys, folded groups and Escape, and the router that shows the page, a row click that opens
// the detail and closing it all.
#include "korvo/gui/tasks/tasks_view.h"

#include <gtest/gtest.h>

#include <QtCore/QSizeF>

#include <string>
#include <thread>

#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

// The list's keys over the window's own task list; no daemon needed.
struct KeysWindow {
  KeysWindow() : view(f.open_window()) {
    view.update([](KorvoView& v, korvo_ui::Context& cx) {
      v.lists.tasks = {Task{.id = "r1", .status = TaskStatus::Running},
                       Task{.id = "q1", .status = TaskStatus::Queued},
                       Task{.id = "q2", .status = std::nullopt}};
      v.lists.tasks_received = true;
      tasks::open_tasks_page(v, cx, false);
    });
  }
  ~KeysWindow() {
    for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
      f.tick(view);
      std::this_thread::sleep_for(5ms);
    }
  }
  void key(std::string name) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      korvo_ui::KeyDownEvent e;
      e.keystroke.key = name;
      tasks::tasks_key(v, e, cx);
    });
  }
  tasks::TasksPageState& page() { return view->pages.get<tasks::TasksPageState>(); }
  testing::ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
};

TEST(TasksView, ListKeysStopAtTheEndsSkipFoldedGroupsAndEscapeStepsBack) {
  KeysWindow w;
  w.key("up");
  EXPECT_EQ(w.page().selected, "q2") << "Up without a selection takes the last row";
  w.key("down");
  EXPECT_EQ(w.page().selected, "q2") << "Down on the last row stays";
  // Folding the group through its header keeps its selected task; the keys then skip its rows.
  w.view.update(
      [](KorvoView& v, korvo_ui::Context&) { (void)tasks::tasks_page_content(v, v.window); });
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.pages.get<tasks::TasksPageState>().collapsed.insert(TaskStatus::Queued);
    cx.notify();
  });
  EXPECT_EQ(w.page().selected, "q2");
  w.key("k");
  EXPECT_EQ(w.page().selected, "r1") << "the folded group's rows are skipped";
  w.key("j");
  EXPECT_EQ(w.page().selected, "r1") << "r1 is the last visible row";

  w.page().filter = tasks::TaskFilter::Active;
  w.page().pending_delete = "r1";
  w.key("escape");
  EXPECT_FALSE(w.page().pending_delete);
  EXPECT_EQ(w.page().selected, "r1");
  w.key("escape");
  EXPECT_FALSE(w.page().selected);
  EXPECT_TRUE(w.view->pages.get<tasks::TasksWindow>().open);
  w.key("escape");
  EXPECT_FALSE(w.view->pages.get<tasks::TasksWindow>().open);
  EXPECT_EQ(shown_page_id(*w.view), "");
  EXPECT_EQ(w.page().filter, tasks::TaskFilter::Active) << "the filter stays";
}

// Through the window's own tree: the router shows the page in both modes, a row click opens the
// detail, and another navigation resets the page.
TEST(TasksView, TheRouterShowsThePageAndARowClickOpensTheDetail) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1400, 900));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.lists.tasks = {Task{.id = "t1", .title = "One", .status = TaskStatus::Queued}};
    v.lists.tasks_received = true;
    tasks::open_tasks_page(v, cx, true);
  });
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-page-orchestration"));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { tasks::open_tasks_page(v, cx, false); });
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-page-tasks"));
  w.window.click("korvo-task-t1");
  w.redraw();
  EXPECT_EQ(w.view->pages.get<tasks::TasksPageState>().selected, "t1");
  EXPECT_TRUE(w.window.bounds("korvo-task-detail-t1"));
  w.window.click("korvo-tasks-new");
  EXPECT_TRUE(w.view->pages.get<tasks::TasksPageState>().compose_open);
  w.window.click("korvo-task-t1");
  EXPECT_FALSE(w.view->pages.get<tasks::TasksPageState>().compose_open)
      << "a row click closes the form";
  w.view.update([](KorvoView& v, korvo_ui::Context&) { close_transient_ui(v); });
  EXPECT_FALSE(w.view->pages.get<tasks::TasksPageState>().selected);
  EXPECT_FALSE(w.view->pages.get<tasks::TasksWindow>().open ||
               w.view->pages.get<tasks::TasksWindow>().board);
  for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace
}  // namespace korvo::gui
