// korvo/gui/window/view/work_page_ops_test.cpp — a task's workspace label, opening an overview
// session, and the overview's notices, in a window of the shell fixture.
#include "korvo/gui/orchestration/board_ops.h"
#include "korvo/gui/home/home_state.h"

#include <gtest/gtest.h>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/overview/overview_window.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using korvo_client::tasks::Task;
using testing::ShellFixture;

// Runs the label's fallbacks in order: workspace name, last folder part, nothing.
TEST(TaskWorkspaceOf, TheWorkspaceNameElseTheFoldersLastPartElseNone) {
  ShellFixture f;
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context&) {
    // Creates the screen only when there is none, so one that the fixture has already set up is
    // kept.
    if (!v.screen) v.screen.emplace();
    korvo_client::ShellWorkspace app;
    app.id = "w1";
    app.name = "app";
    v.screen->workspaces = {app};
  });
  // The first case has both a known workspace and a folder with another name, so it shows that the
  // workspace wins. "w9" matches no workspace and falls through to the folder, where the doubled
  // slash must not produce an empty label.
  const struct {
    const char* name;
    std::optional<std::string> workspace_id;
    std::optional<std::string> root;
    std::optional<std::string> label;
  } kCases[] = {
      {"a workspace of the machine", "w1", "/src/elsewhere", "app"},
      {"an unknown workspace", "w9", "/src/korvo//", "korvo"},
      {"a root folder", std::nullopt, "///", std::nullopt},
      {"no folder", "w9", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Task task;
    task.workspace_id = c.workspace_id;
    task.root = c.root;
    EXPECT_EQ(orchestration::task_workspace_of(*view, task), c.label);
  }
}

// Opens the mission page first, so that its closed state afterwards can be put down to opening the
// session.
TEST(OpenOverviewSession, ClosesThePagesAndSelectsTheSession) {
  ShellFixture f;
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    mission::open_mission_page(v, cx);
    overview::open_overview_session(v, cx, "build", "work");
  });
  EXPECT_FALSE(view->pages.get<mission::MissionWindow>().open);
  // The expected value is an optional inside an optional: an endpoint must be selected, and its
  // name must be "build".
  EXPECT_EQ(view->selected_endpoint, std::optional<std::optional<std::string>>("build"));
}

// Makes three picks of one machine and checks after each what was asked or kept. The steps build
// on each other, so their order matters.
TEST(SelectBoardMachine, APickForTheTasksAsksTheirMachineForItsAgentsOnce) {
  ShellFixture f;
  auto view = f.open_window();
  // Looks for "local" although the picks name "build": the request goes to the machine of the task
  // scope, not to the one picked.
  auto asked = [&] { return view->pages.get<HomeState>().agent_choices.loading.contains("local"); };
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // Empties the set first, so that an entry seen later must come from a pick in this test.
    v.pages.get<HomeState>().agent_choices.loading.clear();
    orchestration::select_board_machine(v, cx, "build", false);
  });
  EXPECT_EQ(view->pages.get<tasks::TasksPageState>().board_machine, "build");
  EXPECT_FALSE(asked()) << "a pick for the board alone asks nothing";
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // The same machine for another use counts as a new pick; only the next call, which repeats
    // both machine and use, closes it.
    orchestration::select_board_machine(v, cx, "build", true);
  });
  EXPECT_TRUE(asked()) << "this computer holds the task workspaces";
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    orchestration::select_board_machine(v, cx, "build", true);
  });
  EXPECT_FALSE(view->pages.get<tasks::TasksPageState>().board_machine) << "a second pick closes it";
}

// A failed refresh must report its error without wiping the rows already shown.
TEST(TaskResults, AFailedListShowsTasksAndTheErrorAndKeepsTheList) {
  ShellFixture f;
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context&) {
    Task kept;
    kept.id = "t1";
    auto& entry = v.pages.get<tasks::TasksPageState>().endpoint_tasks["build"];
    entry.tasks = {kept};
    entry.loaded = true;
    // Set as if a request were running, so that the false expected at the end proves the failed
    // answer cleared it.
    entry.in_flight = true;
    // Sends the failure through the window's own results channel, as a worker would. It has no
    // effect on the page until the tick below handles it.
    v.results->tasks.tx.send(jobs::TaskRows{std::unexpected(std::string("no daemon")), "build"});
  });
  f.tick(view);
  const auto& entry = view->pages.get<tasks::TasksPageState>().endpoint_tasks.at("build");
  EXPECT_EQ(view->pages.get<tasks::TasksPageState>().status_line, "Tasks: no daemon");
  ASSERT_EQ(entry.tasks.size(), 1u);
  EXPECT_EQ(entry.tasks[0].id, "t1");
  EXPECT_FALSE(entry.in_flight);
}

// Sends one notice of each kind in a single batch, so the order of the toasts is checked along
// with their levels.
TEST(OverviewNotices, BecomeInfoOrErrorToasts) {
  ShellFixture f;
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context&) {
    // The leading flag marks a failure: false becomes an Info toast and true an Error toast.
    v.results->overview.tx.send(jobs::ActionOutcome{false, "Reply sent"});
    v.results->overview.tx.send(jobs::ActionOutcome{true, "Couldn't stop it: gone"});
  });
  f.tick(view);
  // An assertion that stops the test, because the lines below index both entries.
  ASSERT_EQ(view->toasts.entries().size(), 2u);
  EXPECT_EQ(view->toasts.entries()[0].level, ToastLevel::Info);
  EXPECT_EQ(view->toasts.entries()[1].level, ToastLevel::Error);
  EXPECT_EQ(view->toasts.entries()[1].message, "Couldn't stop it: gone");
}

}  // namespace
}  // namespace korvo::gui
