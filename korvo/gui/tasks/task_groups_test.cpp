/*
 * Checks the grouping, counting and flattening of small hand-made task lists, then the short texts
 * shown for a task. make_task and one_of_each build the input, and group_words reduces groups to
 * status words so that a whole order can be compared at once. The lists are named locals where
 * groups are inspected, because the groups point into them.
 */
#include "korvo/gui/tasks/task_groups.h"

#include <gtest/gtest.h>

#include "korvo/gui/tasks/task_texts.h"

namespace korvo::gui::tasks {
namespace {

Task make_task(std::string id, std::optional<TaskStatus> status,
               std::vector<std::string> deps = {}) {
  return Task{.id = std::move(id), .status = status, .deps = std::move(deps)};
}

// One task per status, then one without a status.
std::vector<Task> one_of_each() {
  // Built in kGroupOrder with the bare task last, so it must follow the queued one inside the
  // Queued group.
  std::vector<Task> tasks;
  for (TaskStatus s : kGroupOrder) tasks.push_back(make_task(std::string(status_word(s)), s));
  tasks.push_back(make_task("bare", std::nullopt));
  return tasks;
}

std::vector<std::string> group_words(const std::vector<TaskGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.emplace_back(status_word(g.status));
  return out;
}

TEST(CollectTaskRows, GroupsInStatusOrderPerFilter) {
  const std::vector<Task> tasks = one_of_each();
  const struct {
    TaskFilter filter;
    std::vector<std::string> words;
  } kCases[] = {
      {TaskFilter::All,
       {"running", "claimed", "review", "blocked", "queued", "done", "merging", "merged",
        "failed"}},
      {TaskFilter::Active, {"running", "claimed", "review", "blocked", "queued", "merging"}},
      {TaskFilter::Closed, {"done", "merged", "failed"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(filter_label(c.filter));
    const auto groups = collect_task_rows(tasks, c.filter);
    EXPECT_EQ(group_words(groups), c.words);
  }
  const auto all = collect_task_rows(tasks, TaskFilter::All);
  // Index 4 is the place of queued in the All case above, so a change of kGroupOrder moves it. An
  // ASSERT, since the next line reads the second element.
  ASSERT_EQ(all[4].tasks.size(), 2u) << "the task without a status counts as Queued";
  EXPECT_EQ(all[4].tasks[1]->id, "bare");
  EXPECT_EQ(tasks_in_group(tasks, TaskStatus::Queued, TaskFilter::Active).size(), 2u);
  EXPECT_TRUE(tasks_in_group(tasks, TaskStatus::Done, TaskFilter::Active).empty());
}

TEST(CollectTaskRows, KeepsTheDaemonsOrderAndPointsIntoTheList) {
  // t9 comes before t2, so a sort by id would show up in the pointer checks below.
  const std::vector<Task> tasks{make_task("t9", TaskStatus::Running),
                                make_task("t2", TaskStatus::Running)};
  const auto groups = collect_task_rows(tasks, TaskFilter::All);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].tasks[0], &tasks[0]);
  EXPECT_EQ(groups[0].tasks[1], &tasks[1]);
  EXPECT_TRUE(collect_task_rows(std::vector{make_task("d", TaskStatus::Done)}, TaskFilter::Active)
                  .empty());
}

TEST(TaskCounts, OpenAndWaiting) {
  const std::vector<Task> machine{
      make_task("done", TaskStatus::Done),       make_task("merged", TaskStatus::Merged),
      make_task("waits", TaskStatus::Queued, {"done"}),
      make_task("met", TaskStatus::Queued, {"merged", "ghost"}),
      make_task("closed", TaskStatus::Failed, {"done"}),
  };
  // Open are waits and met; done, merged and closed have closed statuses.
  EXPECT_EQ(open_count(machine), 2u);
  // Only waits counts: met depends on a Merged task and an unknown id, and closed is itself Failed
  // although its dependency is not Merged.
  EXPECT_EQ(waiting_count(machine, machine), 1u) << "a Done dependency still counts as waiting";
  // The dependency lies in a workspace the page hides: it still counts.
  const std::vector<Task> page{machine[2]};
  EXPECT_EQ(waiting_count(page, machine), 1u);
  EXPECT_EQ(open_count(std::vector{make_task("x", std::nullopt)}), 1u);
}

TEST(VisibleTaskIds, SkipCollapsedGroups) {
  const std::vector<Task> tasks{make_task("a", TaskStatus::Running),
                                make_task("b", TaskStatus::Queued),
                                make_task("c", TaskStatus::Running)};
  const auto groups = collect_task_rows(tasks, TaskFilter::All);
  // c moves ahead of b, since Running comes before Queued in the group order.
  EXPECT_EQ(visible_task_ids(groups, {}), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(visible_task_ids(groups, {TaskStatus::Running}), (std::vector<std::string>{"b"}));
}

TEST(TaskTexts, PillsAgesAndWorkspaces) {
  EXPECT_EQ(deps_pill_text(std::vector<std::string>{"t1"}), "after t1");
  EXPECT_EQ(deps_pill_text(std::vector<std::string>{"t1", "t2"}), "after t1 +1");
  EXPECT_EQ(paths_pill_text(std::vector<std::string>{"src", "a", "b"}), "src +2");
  EXPECT_EQ(deps_pill_text({}), "");

  // 59 seconds is the last age below a minute; 300 / 60 gives 5 minutes and 7200 / 3600 gives 2
  // hours.
  const struct {
    std::uint64_t age;
    const char* updated;
    const char* row;
  } kAges[] = {{30, "just now", "now"}, {59, "just now", "now"},
               {300, "5m ago", "5m"},   {7200, "2h ago", "2h"}};
  const std::uint64_t now = 1'800'000'000;
  for (const auto& c : kAges) {
    SCOPED_TRACE(c.age);
    EXPECT_EQ(updated_text(now, now - c.age), c.updated);
    EXPECT_EQ(row_age_text(now, now - c.age), c.row);
  }
  // The stamp is 500 seconds ahead of now, and with unsigned values a bare now - updated would
  // wrap to a huge age.
  EXPECT_EQ(updated_text(now, now + 500), "just now") << "a clock behind the daemon's";

  std::vector<korvo_client::ShellWorkspace> spaces(1);
  spaces[0].id = "w1";
  spaces[0].name = "web";
  // The trailing slash must not yield an empty label: with the workspace unknown, /w/app/ gives
  // app, while / has no last folder name and gives none.
  Task t{.id = "t", .workspace_id = "w1", .root = "/w/app/"};
  EXPECT_EQ(workspace_label(t, spaces), "web");
  t.workspace_id = "gone";
  EXPECT_EQ(workspace_label(t, spaces), "app");
  t.root = "/";
  EXPECT_EQ(workspace_label(t, spaces), std::nullopt);
  t.root.reset();
  EXPECT_EQ(workspace_label(t, spaces), std::nullopt);
}

}  // namespace
}  // namespace korvo::gui::tasks
