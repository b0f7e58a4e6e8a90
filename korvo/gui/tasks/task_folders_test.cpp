// What the compose form fetches for its pickers: the workspace's folders for Paths (here and over
// the stand-in ssh), a folder that cannot be listed, a refused thread, and another machine's
// tasks for Runs after, at most once a minute.
#include "korvo/gui/tasks/task_compose_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_compose_test_support.h"
#include "korvo/gui/tasks/task_pickers.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using tasks::TaskField;
using testing::ComposePage;
using testing::has_toast;
using testing::pump_until;

class ComposeFolders : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(HereAndOverSsh, ComposeFolders, ::testing::Bool());

TEST_P(ComposeFolders, PathsListTheWorkspacesFoldersOnceAndTakeATypedGlob) {
  ComposePage p(3, QSizeF(1400, 900), GetParam());
  for (const char* name : {"a b", "it's", ".git"}) {
    std::filesystem::create_directories(p.folder.path() / name);
  }
  std::ofstream(p.folder.path() / "file.txt") << "x";
  p.click("korvo-tasks-new");
  ASSERT_TRUE(p.state().folders);
  ASSERT_TRUE(pump_until(p, [&] { return !p.state().folders->loading; }));
  EXPECT_EQ(p.state().folders->error, std::nullopt);
  std::vector<std::string> patterns = p.state().folders->patterns;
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
  auto fetched = [&]() -> std::optional<Instant> {
    const auto& cache = p.w.view->pages.get<tasks::TasksPageState>().endpoint_tasks;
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
  ASSERT_TRUE(pump_until(p, [&] {
    return !p.w.view->pages.get<tasks::TasksPageState>().endpoint_tasks["m1"].in_flight;
  }));
  p.click("korvo-task-picker-Deps");
  EXPECT_EQ(p.w.window.text("korvo-task-empty"), "Loading tasks…") << "m1's list never came";
  p.key("escape");
  p.f.clock.advance(59s);
  for (int i = 0; i < 5; ++i) p.w.redraw();
  EXPECT_EQ(fetched(), first);
  p.f.clock.advance(1s);
  p.w.redraw();
  EXPECT_EQ(fetched(), *first + 60s);
}

TEST(TaskCompose, AFolderThatCannotBeListedStillTakesGlobs) {
  ComposePage p;
  p.w.view->pages.get<tasks::TasksPageState>().scope_workspace = "w2";  // its folder does not exist
  p.click("korvo-tasks-new");
  ASSERT_TRUE(pump_until(p, [&] { return !p.state().folders->loading; }));
  EXPECT_TRUE(p.state().folders->error);
  p.click("korvo-task-picker-Paths");
  EXPECT_EQ(p.w.window.text("korvo-task-empty"), "Could not list folders · type a glob");
  p.key("d");
  EXPECT_EQ(p.w.window.text("korvo-task-option-0"), "Add “d”custom glob");
}

TEST(TaskCompose, AListingWhoseThreadIsRefusedSetsTheErrorAndNoLoading) {
  ComposePage p;
  jobs::RefuseThreadsForTesting refuse;
  p.click("korvo-tasks-new");
  ASSERT_TRUE(p.state().folders);
  EXPECT_FALSE(p.state().folders->loading);
  EXPECT_EQ(p.state().folders->error, "failed to spawn thread");
  EXPECT_TRUE(has_toast(*p.w.view, "failed to spawn thread"));
}

}  // namespace
}  // namespace korvo::gui
