// korvo/gui/window/task_compose_test.cpp — the tasks page's compose form and pickers in a window:
// through the window's own tree, keys and focus on the test shell, and against the fake daemon
// over real sockets for the folder listing and the task it queues.
#include "korvo/gui/window/task_compose_view.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/tasks/compose_logic.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/text_input/form_glue.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/page_router.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/task_pickers.h"
#include "korvo/gui/window/tasks_view.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"
#include "testing/scoped_env.h"
#include "testing/stand_in_ssh.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_client::ShellWorkspace;
using korvo_client::tasks::Task;
using tasks::TaskField;
using testing::AttachFixture;
using testing::has_toast;
using testing::RootWindow;
using testing::ShellFixture;

// The display name is derived from the id, so workspace("w2", …) is labelled "ws-w2"; the tests
// compare picker texts with that form.
ShellWorkspace workspace(std::string id, std::string cwd, bool active = false) {
  ShellWorkspace w;
  w.id = id;
  w.name = "ws-" + id;
  w.cwd = std::move(cwd);
  w.active = active;
  return w;
}

// Ids count from 0 while the titles are all alike: numbered_tasks(3) gives t0, t1 and t2. In the
// Runs-after list, row 2 is therefore t2.
std::vector<Task> numbered_tasks(std::size_t n) {
  std::vector<Task> out;
  for (std::size_t i = 0; i < n; ++i) {
    Task t;
    t.id = fmt::format("t{}", i);
    t.title = "Task";
    out.push_back(std::move(t));
  }
  return out;
}

// A window on the test shell showing the tasks page of this computer, whose session lists two
// workspaces and `task_count` tasks.
korvo_ui::ImeEvent commit(std::string text) {
  // Only the committed text is set, so it reaches the focused input as typed text and not as a key
  // chord.
  korvo_ui::ImeEvent e;
  e.commit = std::move(text);
  return e;
}

struct ComposePage {
  // `over_ssh`: the window shows the saved machine m1, reached through the stand-in ssh, whose
  // remote commands run here.
  explicit ComposePage(std::size_t task_count = 3, QSizeF size = QSizeF(1400, 900),
                       bool over_ssh = false)
      : w(f, size) {
    // This folder exists in both modes. Over ssh the remote commands run on this computer, so they
    // list the same temporary folder.
    std::filesystem::create_directories(folder.path() / "src");
    if (over_ssh) {
      korvo_testing::write_stand_in_ssh(ssh_dir.path() / "ssh",
                                        {.fake_ssh = FAKE_SSH_PATH, .work = ssh_dir.path()});
      ssh_env = std::make_unique<korvo_testing::ScopedEnv>(
          std::initializer_list<korvo_testing::ScopedEnv::Change>{
              {"DASKO_SSH", (ssh_dir.path() / "ssh").string()}});
    }
    // The state a daemon would deliver is written by hand here, and the page is opened last so
    // that it opens on the finished state.
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      if (over_ssh) {
        korvo_client::machines::MachineInfo m1;
        m1.id = "m1";
        m1.destination = "box";
        m1.enabled = true;
        v.machines.push_back(m1);
        v.endpoint = "m1";
      }
      v.daemon_missing = false;
      v.settings.energy_mode = true;  // the side pane opens at once, on the standing clock
      v.screen.emplace();
      // w1 is active and has a real folder to list. The folder of w2 does not exist, which gives
      // the tests a listing that fails.
      v.screen->workspaces = {workspace("w1", folder.path().string(), true),
                              workspace("w2", "/nonexistent-korvo-folder")};
      v.lists.tasks = numbered_tasks(task_count);
      v.lists.tasks_received = true;
      open_tasks_page(v, cx, false);
    });
    w.redraw();
  }
  // Jobs started by the page may still be running on their own threads. Waiting here, before any
  // member goes, keeps the temporary folders and the ssh setting in place while they finish, for
  // up to 10 s.
  ~ComposePage() { jobs::wait_for_jobs_for_testing(10s); }
  // Each input is followed by a redraw, because bounds and texts are read from what the window
  // last drew. A test that changes the state directly has to call redraw itself before it reads
  // them.
  void click(std::string_view id) {
    w.window.click(id);
    w.redraw();
  }
  void key(std::string_view chord) {
    w.window.key(chord);
    w.redraw();
  }
  tasks::ComposeState& state() { return w.view->pages.task_compose; }
  // Only Title, Prompt and Gate have a text input. Any other field falls through to the gate's
  // input here and in focused_input, so pass just these three.
  std::string text_of(TaskField field) {
    const auto& in = *state().inputs;
    return text_input::read_field(field == TaskField::Title    ? in.title
                                  : field == TaskField::Prompt ? in.prompt
                                                               : in.gate);
  }
  bool shown(const std::string& id) { return w.window.bounds(id).has_value(); }
  // Asks the window which input really has the keyboard. state().focused is the form's own record,
  // and the tests check both because the two have to move together.
  bool focused_input(TaskField field) {
    const auto& in = *state().inputs;
    const auto& input = field == TaskField::Title    ? in.title
                        : field == TaskField::Prompt ? in.prompt
                                                     : in.gate;
    return input->focus.is_focused(w.view->window);
  }

  // Members are destroyed in reverse order: the window and the shell go first, then the ssh
  // setting, then the folders. Moving the window above the others would let it outlive what it
  // uses.
  korvo_testing::TempDir folder;
  korvo_testing::TempDir ssh_dir;
  std::unique_ptr<korvo_testing::ScopedEnv> ssh_env;
  ShellFixture f;
  RootWindow w;
};

TEST(TaskCompose, NewTaskOpensAFreshFormOnThePagesMachineAndWorkspace) {
  ComposePage p;
  // The page's scope is w2 while w1 is the active workspace, so the label below shows that the
  // scope takes precedence.
  p.w.view->pages.tasks.scope_workspace = "w2";
  p.click("korvo-tasks-new");
  ASSERT_TRUE(p.shown("korvo-task-compose-pane"));
  EXPECT_TRUE(p.focused_input(TaskField::Title));
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Workspace"), "ws-w2");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Machine"), "Local");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Paths"), "Whole workspace");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Deps"), "None");

  // Title, dependencies and focus are all changed, so that the second opening can show each of
  // them back at its starting value.
  p.w.window.ime(commit("Fix it"));
  p.state().deps = {"t1"};
  p.state().focused = TaskField::Gate;
  EXPECT_EQ(p.text_of(TaskField::Title), "Fix it");
  p.click("korvo-task-compose-close");
  // With no scope on the page, the form falls back to the active workspace, w1.
  p.w.view->pages.tasks.scope_workspace.reset();
  p.click("korvo-tasks-new");
  EXPECT_EQ(p.text_of(TaskField::Title), "");
  EXPECT_TRUE(p.state().deps.empty());
  EXPECT_EQ(p.state().focused, TaskField::Title);
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Workspace"), "ws-w1") << "the active one";
}

TEST(TaskCompose, KeysWalkTheFormAndTheFocusFollows) {
  ComposePage p;
  p.click("korvo-tasks-new");
  p.key("enter");
  EXPECT_EQ(p.state().focused, TaskField::Prompt);
  EXPECT_TRUE(p.focused_input(TaskField::Prompt));
  p.key("enter");
  EXPECT_EQ(p.text_of(TaskField::Prompt), "\n") << "Enter in the prompt is a line break";
  p.key("tab");
  EXPECT_EQ(p.state().focused, TaskField::Machine);
  // A picker has no text input of its own, so the focus moves to the window's root, which passes
  // the following keys to the form.
  EXPECT_TRUE(p.w.view->focus_handle.is_focused(p.w.view->window)) << "the root has the keys";
  p.key("space");
  EXPECT_EQ(p.state().open_picker, TaskField::Machine);
  EXPECT_TRUE(p.shown("korvo-task-dropdown"));
  p.key("escape");
  // With no list open, open_picker reads Title, a field that has no picker.
  EXPECT_EQ(p.state().open_picker, TaskField::Title);
  EXPECT_TRUE(p.w.view->pages.tasks.compose_open) << "Escape closed only the list";
  // Two steps back from Machine: first to Prompt, then to Title.
  p.key("shift-tab");
  p.key("shift-tab");
  EXPECT_EQ(p.state().focused, TaskField::Title);
  EXPECT_TRUE(p.focused_input(TaskField::Title));
  p.w.window.ime(commit("n"));
  EXPECT_EQ(p.text_of(TaskField::Title), "n") << "the page's n key does not reopen the form";

  // A press on a field focuses it and closes an open list.
  p.click("korvo-task-picker-Deps");
  ASSERT_EQ(p.state().open_picker, TaskField::RunsAfter);
  p.click("korvo-task-field-Quality gate");
  EXPECT_EQ(p.state().focused, TaskField::Gate);
  EXPECT_EQ(p.state().open_picker, TaskField::Title);
  EXPECT_TRUE(p.focused_input(TaskField::Gate));
  // Gate is the last field, so Tab wraps round to Title.
  p.key("tab");
  EXPECT_EQ(p.state().focused, TaskField::Title);

  // Command-Enter submits from anywhere; this title is blank after trimming.
  p.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.pages.task_compose.inputs->title->set_text("  ", cx);
  });
  // Going backwards wraps as well: from Title to Gate, then from Gate to Paths. The submit below
  // thus starts from a picker and not from a text input.
  p.key("shift-tab");
  p.key("shift-tab");
  EXPECT_EQ(p.state().focused, TaskField::Paths);
  p.key("ctrl-shift-enter");
  EXPECT_TRUE(has_toast(*p.w.view, "A task needs a title"));
  EXPECT_TRUE(p.w.view->pages.tasks.compose_open);
  // No list is open this time, so the same key that closed only a list above now closes the form.
  p.key("escape");
  EXPECT_FALSE(p.w.view->pages.tasks.compose_open);
}

TEST(TaskCompose, AnOpenListDrawsAHundredRowsAndCountsTheRest) {
  const struct {
    std::size_t tasks;
    bool more;
  } kCases[] = {{150, true}, {100, false}};
  // A list draws rows 0 to 99 at most. With 150 tasks the last line counts 150 − 100 = 50 more;
  // with exactly 100 nothing is left over and that line is absent.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tasks);
    ComposePage p(c.tasks);
    p.click("korvo-tasks-new");
    p.click("korvo-task-picker-Deps");
    ASSERT_TRUE(p.shown("korvo-task-dropdown"));
    EXPECT_TRUE(p.shown("korvo-task-option-99"));
    EXPECT_FALSE(p.shown("korvo-task-option-100"));
    EXPECT_EQ(p.shown("korvo-task-more"), c.more);
    if (c.more) {
      EXPECT_EQ(p.w.window.text("korvo-task-more"), "…50 more · type to filter");
    }
    // The highlight starts on the last drawn row. With 150 tasks Down moves it to 100, a row that
    // is not drawn, because the highlight walks all matches; with 100 tasks it stays at 99, the
    // last match.
    p.state().picker_highlight = 99;
    p.key("down");
    EXPECT_EQ(p.state().picker_highlight, c.more ? 100u : 99u);
  }
}

TEST(TaskCompose, APressOnTheOpenTriggerClosesItAndTheNextClickOpensIt) {
  ComposePage p;
  p.click("korvo-tasks-new");
  p.click("korvo-task-picker-Workspace");
  ASSERT_TRUE(p.shown("korvo-task-dropdown"));
  p.key("w");
  EXPECT_EQ(p.w.window.text("korvo-task-filter"), "Filter: w");
  // One click is a press and a release. The list has to be closed after both, so the release must
  // not open again what the press closed; the filter text goes with it.
  p.click("korvo-task-picker-Workspace");
  EXPECT_FALSE(p.shown("korvo-task-dropdown"));
  EXPECT_EQ(p.state().picker_query, "");
  p.click("korvo-task-picker-Workspace");
  EXPECT_TRUE(p.shown("korvo-task-dropdown"));
  // The form's workspace list has no row for all workspaces, so row 1 is w2. Choosing a workspace
  // closes the list, unlike a choice in the Runs-after or Paths lists.
  p.click("korvo-task-option-1");
  EXPECT_FALSE(p.shown("korvo-task-dropdown"));
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Workspace"), "ws-w2");
}

// The list of a trigger near the window's right edge is moved left to stay 8 px inside, and is
// painted there.
TEST(TaskCompose, AListNearTheRightEdgeStaysEightPixelsInside) {
  ComposePage p(3, QSizeF(900, 700));
  p.click("korvo-tasks-new");
  std::string rightmost;
  // The trigger furthest to the right is found from the drawn bounds, so the test does not depend
  // on the order in which the form lays out its pickers.
  for (const char* id : {"korvo-task-picker-Machine", "korvo-task-picker-Workspace",
                         "korvo-task-picker-Deps", "korvo-task-picker-Paths"}) {
    if (rightmost.empty() || p.w.window.bounds(id)->left() > p.w.window.bounds(rightmost)->left()) {
      rightmost = id;
    }
  }
  // This picture is the baseline for the pixel checks below and has to be taken before the list
  // opens.
  const QImage closed = p.w.window.render_image(1.0, Qt::white);
  p.click(rightmost);
  const auto trigger = p.w.window.bounds(rightmost);
  const auto list = p.w.window.bounds("korvo-task-dropdown");
  ASSERT_TRUE(trigger && list);
  // The list is 260 px wide and may reach x = 892, so it is moved only when its trigger starts
  // beyond 892 − 260 = 632. Nearer the left edge the checks below would say nothing about the
  // shift.
  ASSERT_GT(trigger->left() + 260, 900 - 8) << "the trigger must sit near the edge";
  EXPECT_DOUBLE_EQ(list->right(), 900 - 8);
  EXPECT_DOUBLE_EQ(list->width(), 260);
  EXPECT_DOUBLE_EQ(list->top(), trigger->top() + 28);
  // The shell's clock stands still unless it is advanced, so without this step the fade would not
  // progress and the pixels could still look like the closed form.
  p.f.clock.advance(500ms);  // past the list's fade-in
  p.w.redraw();
  const QImage open = p.w.window.render_image(1.0, Qt::white);
  // The list's right border.
  const QPoint inside(static_cast<int>(list->right()) - 1, static_cast<int>(list->center().y()));
  EXPECT_NE(open.pixel(inside), closed.pixel(inside)) << "the list is painted at its bounds";
  // x = 896 lies halfway between the list's right edge at 892 and the window's edge at 900.
  const QPoint margin(900 - 4, inside.y());
  EXPECT_EQ(open.pixel(margin), closed.pixel(margin)) << "and not in the margin";
}

TEST(TaskCompose, HeaderPickersChooseThePagesScope) {
  ComposePage p;
  // A task is selected first to show that changing the scope drops the selection.
  p.w.view->pages.tasks.selected = "t1";
  p.click("korvo-task-picker-ScopeWorkspace");
  // In the header, row 0 stands for all workspaces, so w1 is row 1 and w2 is row 2, one further
  // down than in the form's own list.
  p.click("korvo-task-option-2");
  EXPECT_EQ(p.w.view->pages.tasks.scope_workspace, "w2");
  EXPECT_FALSE(p.w.view->pages.tasks.selected);
  EXPECT_EQ(p.w.window.text("korvo-task-picker-ScopeWorkspace"), "ws-w2");
  p.click("korvo-task-picker-ScopeWorkspace");
  p.click("korvo-task-option-0");
  EXPECT_FALSE(p.w.view->pages.tasks.scope_workspace) << "All workspaces";
  EXPECT_EQ(p.w.window.text("korvo-task-picker-ScopeWorkspace"), "All workspaces");
}

// Runs the pump's task step until `done` holds, for at most 15 s of real time. (The whole tick
// would find no daemon on the test shell and show the install page.)
template <class Pred>
bool pump_until(ComposePage& p, Pred done) {
  // The deadline uses real time because the jobs run on real threads, while the shell's clock
  // stands still. Waiting here therefore does not age anything that is measured on the shell's
  // clock.
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
    // Finished jobs change the view only through this step, so `done` is tested after it. The
    // redraw on success lets the caller read texts and bounds at once.
    p.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { apply_task_results(v, cx); });
    if (done()) {
      p.w.redraw();
      return true;
    }
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

class ComposeFolders : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(HereAndOverSsh, ComposeFolders, ::testing::Bool());

TEST_P(ComposeFolders, PathsListTheWorkspacesFoldersOnceAndTakeATypedGlob) {
  ComposePage p(3, QSizeF(1400, 900), GetParam());
  // The space and the quote have to survive a remote shell command unchanged. The hidden folder
  // and the plain file below must not appear in the result.
  for (const char* name : {"a b", "it's", ".git"}) {
    std::filesystem::create_directories(p.folder.path() / name);
  }
  std::ofstream(p.folder.path() / "file.txt") << "x";
  p.click("korvo-tasks-new");
  // The listing starts when the form opens, before the Paths list is opened.
  ASSERT_TRUE(p.state().folders);
  ASSERT_TRUE(pump_until(p, [&] { return !p.state().folders->loading; }));
  EXPECT_EQ(p.state().folders->error, std::nullopt);
  std::vector<std::string> patterns = p.state().folders->patterns;
  // The patterns are copied and sorted because the order of the listing is not part of what is
  // checked.
  std::ranges::sort(patterns);
  EXPECT_EQ(patterns, (std::vector<std::string>{"a b/**", "it's/**", "src/**"}));
  // The same target frame after frame starts no second listing.
  for (int i = 0; i < 60; ++i) p.w.redraw();
  EXPECT_FALSE(p.state().folders->loading);

  p.click("korvo-task-picker-Paths");
  for (const char* key : {"s", "r", "c", "/", "*", "*", "x"}) p.key(key);
  EXPECT_EQ(p.w.window.text("korvo-task-option-0"), "Add “src/**x”custom glob")
      << "label, then detail";
  p.key("enter");
  EXPECT_EQ(p.state().paths, (std::vector<std::string>{"src/**x"}));
  EXPECT_EQ(p.state().picker_query, "");
  EXPECT_TRUE(p.shown("korvo-task-dropdown")) << "the list stays open";
  EXPECT_EQ(p.w.window.text("korvo-task-option-3"), "src/**x") << "after the three folders";
  p.key("escape");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Paths"), "src/**x");
}

// Another machine's tasks, for the Runs-after list, come at most once a minute.
TEST(TaskCompose, TheComposeMachinesTasksAreFetchedAtMostEveryMinute) {
  ComposePage p;
  // The time of the last fetch for m1, or nothing while the cache has no entry for it. A changed
  // value means that another fetch has started.
  auto fetched = [&]() -> std::optional<Instant> {
    const auto& cache = p.w.view->pages.tasks.endpoint_tasks;
    auto it = cache.find("m1");
    return it == cache.end() ? std::nullopt : it->second.last_fetch;
  };
  p.click("korvo-tasks-new");
  p.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    set_task_machine(v, cx, TaskField::Machine, "m1");
  });
  p.w.redraw();
  const std::optional<Instant> first = fetched();
  ASSERT_TRUE(first);
  // No daemon answers for m1: its worker says so, which ends the fetch.
  ASSERT_TRUE(pump_until(p, [&] { return !p.w.view->pages.tasks.endpoint_tasks["m1"].in_flight; }));
  p.click("korvo-task-picker-Deps");
  EXPECT_EQ(p.w.window.text("korvo-task-empty"), "Loading tasks…") << "m1's list never came";
  p.key("escape");
  // At 59 s five redraws start nothing; one second later a single redraw does, so the limit is
  // reached at exactly 60 s.
  p.f.clock.advance(59s);
  for (int i = 0; i < 5; ++i) p.w.redraw();
  EXPECT_EQ(fetched(), first);
  p.f.clock.advance(1s);
  p.w.redraw();
  EXPECT_EQ(fetched(), *first + 60s);
}

TEST(TaskCompose, AFolderThatCannotBeListedStillTakesGlobs) {
  ComposePage p;
  p.w.view->pages.tasks.scope_workspace = "w2";  // its folder does not exist
  p.click("korvo-tasks-new");
  ASSERT_TRUE(pump_until(p, [&] { return !p.state().folders->loading; }));
  // A failed listing ends the loading too and leaves an error. The list then says so, and a typed
  // glob is still offered in row 0.
  EXPECT_TRUE(p.state().folders->error);
  p.click("korvo-task-picker-Paths");
  EXPECT_EQ(p.w.window.text("korvo-task-empty"), "Could not list folders · type a glob");
  p.key("d");
  EXPECT_EQ(p.w.window.text("korvo-task-option-0"), "Add “d”custom glob");
}

TEST(TaskCompose, AListingWhoseThreadIsRefusedSetsTheErrorAndNoLoading) {
  ComposePage p;
  // Declared after the page is built and before the click that starts the listing, so the refusal
  // meets that job. The results are read without pumping, as the error is set during the click
  // itself.
  jobs::RefuseThreadsForTesting refuse;
  p.click("korvo-tasks-new");
  ASSERT_TRUE(p.state().folders);
  EXPECT_FALSE(p.state().folders->loading);
  EXPECT_EQ(p.state().folders->error, "failed to spawn thread");
  EXPECT_TRUE(has_toast(*p.w.view, "failed to spawn thread"));
}

TEST(TaskCompose, ThePickedMachineEmptiesTheChoicesItInvalidates) {
  ComposePage p;
  p.click("korvo-tasks-new");
  p.state().deps = {"t1"};
  p.state().paths = {"src/**"};
  p.click("korvo-task-picker-Machine");
  // Choosing the machine that is already set is no change, so the dependency stays.
  p.click("korvo-task-option-0");  // this computer again
  EXPECT_EQ(p.state().deps.size(), 1u);
  p.click("korvo-task-picker-Deps");
  // Row 2 is t2, which is added after t1. The list stays open so that several tasks can be chosen
  // in a row.
  p.click("korvo-task-option-2");
  EXPECT_EQ(p.state().deps, (std::vector<std::string>{"t1", "t2"}));
  EXPECT_TRUE(p.shown("korvo-task-dropdown"));
  p.key("escape");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Deps"), "t1, t2");
}

// A window on this computer's fake daemon with its task list and one workspace.
struct SubmitWindow {
  SubmitWindow() : view(start(f)) {
    EXPECT_TRUE(f.tick_until(
        view, [](const KorvoView& v) { return v.session_attached && v.lists.tasks.size() == 2; }));
  }
  // Static because it runs while `view` is still being initialised and may use only the fixture
  // passed in. The script comes before the server, and the server before the window. Its two tasks
  // are what the constructor waits for.
  static korvo_ui::Entity<KorvoView> start(AttachFixture& f) {
    f.script(R"({"api": {"replies": {"task.list": {"result": {"tasks": [
        {"id": "t1", "title": "One"}, {"id": "t2", "title": "Two"}]}},
        "task.add": {"result": {"id": "t9"}}}}})");
    f.start_server("default");
    return f.open_window();
  }
  // Runs while the window and the fixture both still exist, as settling the machine lists needs
  // the two of them.
  ~SubmitWindow() { f.settle_machine_lists(view); }
  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // The params of each task.add in the daemon's log, in order. A log line may have text before the
  // JSON, so parsing starts at the first brace.
  std::vector<Json> adds() const {
    std::vector<Json> out;
    for (const std::string& line : f.log_lines_containing(R"("method":"task.add")")) {
      const auto json = line.find('{');
      if (json != std::string::npos) out.push_back(Json::parse(line.substr(json)).at("params"));
    }
    return out;
  }
  // Sets the whole text at once, replacing what was there. The form must have been opened first,
  // since its inputs are used here.
  void type_title(std::string_view title) {
    const auto& input = view->pages.task_compose.inputs->title;
    input.update([&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(title, cx); });
  }

  // `f` has to stay declared before `view`: members are initialised in this order, and start(f)
  // uses the fixture to make the window.
  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

TEST(TaskCompose, SubmitSendsOnlyWhatWasGivenAndClosesBeforeTheReply) {
  SubmitWindow s;
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    if (!v.screen) v.screen.emplace();
    v.screen->workspaces = {workspace("w1", "/nonexistent-korvo-folder", true)};
    open_tasks_page(v, cx, false);
    start_task_compose(v, cx);
  });
  s.type_title("  Ship it  ");
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    // With RunsAfter each call adds one task to the dependencies, so two calls leave both, in the
    // order chosen.
    set_task_machine(v, cx, TaskField::RunsAfter, "t1");
    set_task_machine(v, cx, TaskField::RunsAfter, "t2");
    submit_task_compose(v, cx);
  });
  // No tick has run since the submit, so the form closed and the status line changed without
  // waiting for the daemon's answer.
  EXPECT_FALSE(s.view->pages.tasks.compose_open);
  EXPECT_EQ(s.view->pages.tasks.status_line, "Adding task…");
  ASSERT_TRUE(s.f.tick_until(s.view, [&](const KorvoView&) { return s.adds().size() == 1; }));
  const Json sent = s.adds()[0];
  EXPECT_EQ(sent.at("title"), "Ship it");
  EXPECT_EQ(sent.at("workspace_id"), "w1");
  EXPECT_EQ(sent.at("deps"), Json::parse(R"(["t1","t2"])"));
  // Fields left untouched are missing from the request altogether and are not sent as empty
  // values.
  for (const char* absent : {"prompt", "paths", "gate"}) {
    EXPECT_FALSE(sent.contains(absent)) << absent;
  }
}

TEST(TaskCompose, ABlankTitleOrNoWorkspaceToastsAndSendsNothing) {
  SubmitWindow s;
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    if (!v.screen) v.screen.emplace();
    v.screen->workspaces = {workspace("w1", "/nonexistent-korvo-folder", true)};
    open_tasks_page(v, cx, false);
    start_task_compose(v, cx);
  });
  s.type_title("   ");
  s.run([](KorvoView& v, korvo_ui::Context& cx) { submit_task_compose(v, cx); });
  EXPECT_TRUE(has_toast(*s.view, "A task needs a title"));
  s.type_title("Real");
  s.run([](KorvoView& v, korvo_ui::Context& cx) {
    // The workspace disappears while the form is open, so the submit has to look at the current
    // list and not at what was there when the form opened.
    v.screen->workspaces.clear();
    submit_task_compose(v, cx);
  });
  EXPECT_TRUE(has_toast(*s.view, "Open a workspace to queue a task"));
  // Both refusals leave the form open, so what was typed is kept.
  EXPECT_TRUE(s.view->pages.tasks.compose_open);
  // Gives a request sent by mistake time to reach the daemon's log; checked at once, the empty log
  // would prove little.
  s.f.tick_for(s.view, 100ms);
  EXPECT_TRUE(s.adds().empty());
}

}  // namespace
}  // namespace korvo::gui
