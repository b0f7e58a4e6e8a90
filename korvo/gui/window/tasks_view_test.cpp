// korvo/gui/window/tasks_view_test.cpp — the tasks page inside a window: its operations against
// the fake daemon over real sockets (read back from the daemon's log), its keys, its pane and
// the machine scope with its throttled refresh through the stand-in ssh.
#include "korvo/gui/window/tasks_view.h"

#include <fmt/format.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/page_router.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/task_scope.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using jobs::TaskOp;
using korvo_client::Json;
using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using testing::AttachFixture;
using testing::has_toast;

// It has no outer braces because start() puts it inside the "replies" object. There are four tasks
// because TasksWindow waits for a list of exactly four, and none names a workspace, so a start has
// to get one from elsewhere.
constexpr char kTaskReplies[] = R"("task.list": {"result": {"tasks": [
      {"id": "t1", "title": "One", "status": "queued"},
      {"id": "t2", "title": "Two", "status": "failed"},
      {"id": "t7", "title": "Seven", "status": "queued"},
      {"id": "t8", "title": "Eight", "status": "queued"}]}},
    "task.start": {"result": {}}, "task.retry": {"result": {}}, "task.delete": {"result": {}},
    "task.merge": {"result": {}})";

// The params of every request for `method` in the fake daemon's log, in order.
std::vector<Json> params_of(const AttachFixture& f, std::string_view method) {
  std::vector<Json> out;
  // The closing quote is part of the search, so a longer method name that begins with `method`
  // doesn't match.
  for (const std::string& line : f.log_lines_containing(fmt::format(R"("method":"{}")", method))) {
    // "api <connection> <request line>"
    const auto json = line.find('{');
    if (json == std::string::npos) continue;
    // Parsing starts at the first brace, which cuts off the prefix: a line ending in
    // {"method":"task.delete","params":{"id":"t2"}} yields {"id":"t2"}.
    out.push_back(Json::parse(line.substr(json)).at("params"));
  }
  return out;
}

// A window on this computer's fake daemon, whose task list has arrived, with the tasks page open.
struct TasksWindow {
  // `view` is built from `f`, which start() scripts and serves first, so `f` has to stay declared
  // above `view`.
  explicit TasksWindow(std::string_view replies = kTaskReplies, bool board = false)
      : view(start(f, replies)) {
    // A test passing its own replies must list four tasks too; any other number runs into
    // tick_until's limit of 15 s and fails here.
    EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) {
      return v.session_attached && v.lists.tasks.size() == 4;
    })) << "the feed's task list";
    run([board](KorvoView& v, korvo_ui::Context& cx) { open_tasks_page(v, cx, board); });
  }
  // Lets a machine refresh still in flight report while the window exists. After this body `view`
  // goes first, then `f`, which closes the windows and stops the servers.
  ~TasksWindow() { f.settle_machine_lists(view); }
  static korvo_ui::Entity<KorvoView> start(AttachFixture& f, std::string_view replies) {
    // The doubled braces are fmt's escapes for single ones. The script is written before the
    // server starts, since the fake reads it only then.
    f.script(fmt::format(R"({{"api": {{"replies": {{{}}}}}}})", replies));
    f.start_server("default");
    return f.open_window();
  }

  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // Returns before the daemon has answered. A test can thus look at the status line at once and
  // must tick to see the outcome.
  void op(const std::string& id, TaskOp op) {
    run([&](KorvoView& v, korvo_ui::Context& cx) { run_task_op(v, cx, id, op); });
  }
  // Builds the page once, as the router does each frame.
  void draw_page() {
    run([](KorvoView& v, korvo_ui::Context&) { (void)tasks_page_content(v, v.window); });
  }
  // `count` is a total since the server started, not a number of new requests: after one start has
  // been logged, waiting for the next takes 2.
  bool wait_for(std::string_view method, std::size_t count) {
    return f.tick_until(view, [&](const KorvoView&) { return params_of(f, method).size() >= count; });
  }
  tasks::TasksPageState& page() { return view->pages.tasks; }

  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// The picks come from the board's store, keyed by machine and then by task. t7 picks only a
// workspace and t8 a workspace and an agent, so the two requests differ by the "agent" key.
TEST(TasksView, StartSendsTheBoardsPickAndNoAgentUnlessPicked) {
  TasksWindow w(kTaskReplies, true);
  {
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before draw_page() makes the board read it.
    std::ofstream(w.view->config_dir / "orchestration.json") << R"({"version": 3, "machines": {
        "local": {"picks": {"t7": {"workspace": "wpick"},
                            "t8": {"workspace": "w8", "agent": "claude"}}}}})";
  }
  w.draw_page();  // the board, shown once, reads the store
  w.op("t7", TaskOp::Start);
  // The line is set by the call itself, before any tick; the reply then clears it and brings the
  // toast.
  EXPECT_EQ(w.page().status_line, "Start t7…");
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Started t7"); }));
  EXPECT_EQ(w.page().status_line, "");
  w.op("t8", TaskOp::Start);
  ASSERT_TRUE(w.wait_for("task.start", 2));
  const auto sent = params_of(w.f, "task.start");
  // Comparing the whole object is what shows that no "agent" key was sent; looking up single keys
  // would not notice an extra one.
  EXPECT_EQ(sent[0], Json::parse(
                         R"({"id":"t7","mode":"worktree","focus":false,"workspace_id":"wpick"})"));
  EXPECT_EQ(sent[1], Json::parse(R"({"id":"t8","mode":"worktree","focus":false,)"
                                 R"("workspace_id":"w8","agent":"claude"})"));
}

// The tasks carry no workspace and no picks are written here. A retry sends just the id and so
// needs none, while a start has to name a workspace and is turned down before any request.
TEST(TasksView, WithoutAWorkspaceRetryStillGoesAndStartIsRefused) {
  TasksWindow w;
  w.op("t2", TaskOp::Retry);
  ASSERT_TRUE(w.wait_for("task.retry", 1));
  EXPECT_EQ(params_of(w.f, "task.retry")[0], Json::parse(R"({"id":"t2"})"));
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Retrying t2"); }));
  w.op("t1", TaskOp::Start);
  EXPECT_TRUE(has_toast(*w.view, "Open a workspace to start a task"));
  EXPECT_EQ(w.page().status_line, "") << "nothing started";
  // A request that should not come gives nothing to wait for, so the window gets 100 ms in which a
  // wrongly sent start could reach the log.
  w.f.tick_for(w.view, 100ms);
  EXPECT_TRUE(params_of(w.f, "task.start").empty());
}

// t1 names its own workspace, so the start passes the workspace check and reaches the daemon,
// which answers with an error. The other three tasks only bring the list to the four that
// TasksWindow waits for.
TEST(TasksView, AFailedStartToastsItsError) {
  TasksWindow w(R"("task.list": {"result": {"tasks": [
      {"id": "t1", "status": "queued", "project": {"workspace_id": "w1"}},
      {"id": "t2"}, {"id": "t3"}, {"id": "t4"}]}},
      "task.start": {"error": {"code": "busy", "message": "no free agent"}})");
  w.op("t1", TaskOp::Start);
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) {
    for (const Toast& t : v.toasts.entries()) {
      // Just the prefix is compared, which leaves the wording after it free. A toast with this
      // prefix at another level keeps the predicate false, and the wait then fails.
      if (t.message.starts_with("Start failed: ")) return t.level == ToastLevel::Error;
    }
    return false;
  }));
  EXPECT_EQ(params_of(w.f, "task.start")[0].at("workspace_id"), "w1") << "the task's own";
  EXPECT_EQ(w.page().status_line, "");
}

// `pending_delete` holds the id armed by a first click, and a second click on the same task sends
// the request. The steps run through what may come between the two clicks: a row click and another
// operation both disarm.
TEST(TasksView, DeleteNeedsTwoClicksInARowAndClosesThePaneAtOnce) {
  TasksWindow w;
  auto click_delete = [&](const std::string& id) {
    w.run([&](KorvoView& v, korvo_ui::Context& cx) { click_task_delete(v, cx, id); });
  };
  w.run([](KorvoView& v, korvo_ui::Context& cx) { click_task_row(v, cx, "t1"); });
  // Delete, then Close: nothing is deleted.
  click_delete("t1");
  EXPECT_EQ(w.page().pending_delete, "t1");
  w.run([](KorvoView& v, korvo_ui::Context& cx) { click_task_row(v, cx, "t1"); });
  EXPECT_FALSE(w.page().pending_delete) << "a row click drops it";
  // Delete, then Merge: the merge cancels the delete.
  click_delete("t1");
  w.op("t1", TaskOp::Merge);
  EXPECT_FALSE(w.page().pending_delete);
  // Had the merge left the id armed, this click would count as the second one and send a delete.
  click_delete("t1");
  EXPECT_EQ(w.page().pending_delete, "t1") << "armed again, not deleted";
  // Delete, Delete: sent, and the pane closes before the reply.
  w.run([](KorvoView& v, korvo_ui::Context& cx) { click_task_row(v, cx, "t2"); });
  // The click on t2's row has dropped the delete still armed for t1, so t2 needs both of its
  // clicks.
  click_delete("t2");
  click_delete("t2");
  // No tick has run since the second click, so the window can't have handled a reply yet: the pane
  // closes on sending.
  EXPECT_FALSE(w.page().selected);
  EXPECT_EQ(w.page().status_line, "Delete t2…");
  ASSERT_TRUE(w.wait_for("task.delete", 1));
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Deleted t2"); }));
  const auto deleted = params_of(w.f, "task.delete");
  // Exactly one request also shows that the three single clicks on t1 sent nothing.
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0], Json::parse(R"({"id":"t2"})"));
}

TEST(TasksView, ARefusedThreadToastsAndTheNextOperationWorks) {
  TasksWindow w;
  {
    // Threads are refused only while this guard lives. The block ends it before the second retry,
    // which must get its worker.
    jobs::RefuseThreadsForTesting refuse;
    w.op("t2", TaskOp::Retry);
  }
  EXPECT_TRUE(has_toast(*w.view, std::string(jobs::kSpawnFailed)));
  // Without a worker no reply will ever come to clear the line, so the failed spawn has to clear
  // it itself, or the page would go on showing the retry as running.
  EXPECT_EQ(w.page().status_line, "");
  w.op("t2", TaskOp::Retry);
  ASSERT_TRUE(w.f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Retrying t2"); }));
}

// The list's keys over the window's own task list; no daemon needed.
struct KeysWindow {
  // The list is put straight into the window's state. q2 has no status and is grouped with the
  // queued tasks, so the rows run r1, q1, q2 in two groups.
  KeysWindow() : view(f.open_window()) {
    view.update([](KorvoView& v, korvo_ui::Context& cx) {
      v.lists.tasks = {Task{.id = "r1", .status = TaskStatus::Running},
                       Task{.id = "q1", .status = TaskStatus::Queued},
                       Task{.id = "q2", .status = std::nullopt}};
      // Marks the list as arrived, since no feed is attached here to do so.
      v.lists.tasks_received = true;
      open_tasks_page(v, cx, false);
    });
  }
  ~KeysWindow() {
    // The refresh reports through ticks, so the loop has to tick and not just sleep. It gives up
    // after 500 rounds of 5 ms, about 2.5 s, so that a stuck refresh can't hang the test.
    for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
      f.tick(view);
      std::this_thread::sleep_for(5ms);
    }
  }
  void key(std::string name) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      korvo_ui::KeyDownEvent e;
      e.keystroke.key = name;
      // The event goes directly to the page's handler, so these tests don't depend on focus.
      tasks_key(v, e, cx);
    });
  }
  tasks::TasksPageState& page() { return view->pages.tasks; }
  testing::ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// Moves are made over the visible rows only, and an end row keeps the selection. Escape undoes one
// thing per press, in the order armed delete, selection, page.
TEST(TasksView, ListKeysStopAtTheEndsSkipFoldedGroupsAndEscapeStepsBack) {
  KeysWindow w;
  w.key("up");
  EXPECT_EQ(w.page().selected, "q2") << "Up without a selection takes the last row";
  w.key("down");
  EXPECT_EQ(w.page().selected, "q2") << "Down on the last row stays";
  // Folding the group through its header keeps its selected task; the keys then skip its rows.
  w.view.update([](KorvoView& v, korvo_ui::Context&) { (void)tasks_page_content(v, v.window); });
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.pages.tasks.collapsed.insert(TaskStatus::Queued);
    cx.notify();
  });
  EXPECT_EQ(w.page().selected, "q2");
  // q2 is selected but hidden by now. Moving up from it passes q1, which is folded too, and lands
  // on r1.
  w.key("k");
  EXPECT_EQ(w.page().selected, "r1") << "the folded group's rows are skipped";
  w.key("j");
  EXPECT_EQ(w.page().selected, "r1") << "r1 is the last visible row";

  // Set so that the last check can tell whether leaving the page resets the filter.
  w.page().filter = tasks::TaskFilter::Active;
  w.page().pending_delete = "r1";
  w.key("escape");
  EXPECT_FALSE(w.page().pending_delete);
  EXPECT_EQ(w.page().selected, "r1");
  w.key("escape");
  EXPECT_FALSE(w.page().selected);
  EXPECT_TRUE(w.view->page_flags.tasks_open);
  w.key("escape");
  EXPECT_FALSE(w.view->page_flags.tasks_open);
  EXPECT_EQ(select_page(*w.view), Page::Panes);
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
    open_tasks_page(v, cx, true);
  });
  // Bounds and clicks go by the drawn elements, so the frame must be drawn again after the state
  // changes.
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-page-orchestration"));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_tasks_page(v, cx, false); });
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-page-tasks"));
  w.window.click("korvo-task-t1");
  w.redraw();
  EXPECT_EQ(w.view->pages.tasks.selected, "t1");
  EXPECT_TRUE(w.window.bounds("korvo-task-detail-t1"));
  w.window.click("korvo-tasks-new");
  EXPECT_TRUE(w.view->pages.tasks.compose_open);
  w.window.click("korvo-task-t1");
  EXPECT_FALSE(w.view->pages.tasks.compose_open) << "a row click closes the form";
  w.view.update([](KorvoView& v, korvo_ui::Context&) { close_transient_ui(v); });
  EXPECT_FALSE(w.view->pages.tasks.selected);
  EXPECT_FALSE(w.view->page_flags.tasks_open || w.view->page_flags.tasks_board);
  // This window also starts a machine refresh, which is given the same 2.5 s or so to report
  // before the window goes.
  for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(5ms);
  }
}

// A machine "m1" reached through the fake ssh, whose daemon is a second fake server (session
// "m1", with a log of its own) on this computer.
struct RemoteScope {
  explicit RemoteScope(std::string_view m1_task_list) : view(start(f, m1_task_list)) {
    EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.lists.tasks_received; }));
    // Must come before m1 is added, because a machine list arriving later would replace `machines`
    // and drop it.
    EXPECT_TRUE(f.settle_machine_lists(view));
    korvo_client::machines::MachineInfo m1;
    m1.id = "m1";
    m1.destination = "box";
    m1.remote_binary = FAKE_DASKO_PATH;
    // "box" is never really contacted: DASKO_SSH names the fake ssh, and the preferred session
    // leads to the second server.
    m1.preferred_session = "m1";
    m1.enabled = true;
    view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      v.machines.push_back(m1);
      // Shown as the window's machine, so it counts as visible; the endpoint stays this one.
      v.current_machine = m1;
      v.pages.tasks.scope_machine = std::optional<std::string>("m1");
      open_tasks_page(v, cx, false);
    });
  }
  static korvo_ui::Entity<KorvoView> start(AttachFixture& f, std::string_view m1_task_list) {
    f.script(R"({"api": {"replies": {"task.list": {"result": {"tasks": [{"id": "here"}]}}}}})");
    f.start_server("default");
    {
      // The server inherits the environment it is started in. Overriding the two paths just for
      // this start gives m1 its own script and log, and the default server's log stays free of
      // m1's requests.
      korvo_testing::ScopedEnv m1_env({{"FAKE_DASKO_LOG", m1_log(f).string()},
                                       {"FAKE_DASKO_SCRIPT", m1_script(f).string()}});
      std::ofstream(m1_script(f)) << fmt::format(
          R"({{"api": {{"replies": {{"task.list": {}}}}}}})", m1_task_list);
      f.start_server("m1");
    }
    return f.open_window();
  }
  static std::filesystem::path m1_log(const AttachFixture& f) {
    // Both files sit in the default session's directory because the fixture's constructor has
    // already created it.
    return f.session_dir("default") / "m1.log";
  }
  static std::filesystem::path m1_script(const AttachFixture& f) {
    return f.session_dir("default") / "m1.json";
  }
  std::size_t m1_lists() const {
    // The log is read afresh on each call; while it doesn't exist yet the loop reads nothing and
    // the count is 0.
    std::ifstream in(m1_log(f));
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
      n += line.find(R"("method":"task.list")") != std::string::npos;
    }
    return n;
  }
  // Ticking leaves the shell's clock standing, so the refresh interval passes only through this
  // call.
  void advance(std::chrono::milliseconds d) { f.shell().clock.advance(d); }

  // Declared first so that the variable is set before the window opens and is put back only after
  // the window and the servers are gone.
  korvo_testing::ScopedEnv ssh{{{"DASKO_SSH", (std::filesystem::path(FAKE_DASKO_PATH).parent_path() /
                                              "fake-ssh")
                                                 .string()}}};
  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// Time is moved by hand: 3900 ms after the first fetch nothing new is asked, and the next 100 ms
// make exactly 4 s, at which the second request is due.
TEST(TasksView, TheScopeMachinesListComesAtMostEveryFourSeconds) {
  RemoteScope s(R"({"result": {"tasks": [{"id": "m7", "status": "running"}]}})");
  EXPECT_EQ(task_scope_endpoint(*s.view), "m1");
  EXPECT_TRUE(task_list_pending(*s.view)) << "the skeleton shows until m1 answers";
  ASSERT_TRUE(s.f.tick_until(s.view, [](const KorvoView& v) { return !task_list_pending(v); }));
  ASSERT_EQ(scope_task_list(*s.view).size(), 1u);
  EXPECT_EQ(scope_task_list(*s.view)[0].id, "m7");
  EXPECT_EQ(s.m1_lists(), 1u);
  s.f.tick_for(s.view, 100ms);
  const Instant fetched = *s.view->pages.tasks.endpoint_tasks.at("m1").last_fetch;
  EXPECT_EQ(scope_tasks_refresh_due(*s.view, fetched), fetched + 4s) << "the resting tick's wake";
  s.advance(3900ms);
  s.f.tick_for(s.view, 100ms);
  EXPECT_EQ(s.m1_lists(), 1u) << "not before 4 s";
  s.advance(100ms);
  ASSERT_TRUE(s.f.tick_until(s.view, [&](const KorvoView&) { return s.m1_lists() == 2; }));

  // m1 goes: the page shows this computer's list again.
  s.view.update([](KorvoView& v, korvo_ui::Context&) { v.current_machine.reset(); });
  EXPECT_EQ(task_scope_endpoint(*s.view), std::nullopt);
  ASSERT_EQ(scope_task_list(*s.view).size(), 1u);
  EXPECT_EQ(scope_task_list(*s.view)[0].id, "here");
}

TEST(TasksView, NoSecondListWhileOneIsInFlight) {
  RemoteScope s(R"({"silence": true})");
  ASSERT_TRUE(s.f.tick_until(s.view, [&](const KorvoView&) { return s.m1_lists() == 1; }));
  // Well past the 4 s interval, so the unanswered request is all that holds back a second one.
  s.advance(10s);
  s.f.tick_for(s.view, 200ms);
  EXPECT_EQ(s.m1_lists(), 1u);
  EXPECT_TRUE(task_list_pending(*s.view));
}

}  // namespace
}  // namespace korvo::gui
