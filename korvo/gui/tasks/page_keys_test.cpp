/*
 * Calls page_key on a plain TasksPageState, without a window, and checks the returned command, the
 * changed state or both. The last test covers reset(), which clears what belongs to one visit of
 * the page and keeps the filter and the folded groups.
 */
#include "korvo/gui/tasks/page_keys.h"

#include <gtest/gtest.h>

#include "korvo/gui/tasks/page_state.h"

namespace korvo::gui::tasks {
namespace {

using Kind = KeyCommand::Kind;

const std::vector<std::string> kIds{"a", "b", "c"};

TEST(TasksPageKeys, StepsWithoutWrapping) {
  // "gone" is not among the ids, so it counts as no selection and j takes the first row. From "c"
  // down and from "a" up the selection stays where it is.
  const struct {
    std::optional<std::string> from;
    const char* key;
    std::optional<std::string> to;
  } kCases[] = {
      {std::nullopt, "down", "a"}, {std::nullopt, "k", "c"}, {std::nullopt, "up", "c"},
      {"c", "j", "c"},             {"b", "j", "c"},          {"a", "k", "a"},
      {"gone", "j", "a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + " from " + c.from.value_or("none"));
    TasksPageState page;
    page.selected = c.from;
    page_key(page, kIds, c.key, false, false);
    EXPECT_EQ(page.selected, c.to);
  }
  // Nothing is selected here, so with kIds a plain j would select "a" and return Redraw; Control
  // and board mode each prevent that.
  TasksPageState page;
  EXPECT_EQ(page_key(page, {}, "j", false, false).kind, Kind::Ignored);
  EXPECT_EQ(page_key(page, kIds, "j", true, false).kind, Kind::Ignored) << "with Control";
  EXPECT_EQ(page_key(page, kIds, "j", false, true).kind, Kind::Ignored) << "the board's own";
}

TEST(TasksPageKeys, ComposeKeysAndEscapeSteps) {
  TasksPageState page;
  EXPECT_EQ(page_key(page, kIds, "n", false, false).kind, Kind::Compose);
  EXPECT_EQ(page_key(page, kIds, "c", false, true).kind, Kind::Compose);

  // One page goes through three presses of Escape, each undoing one layer: the pending delete
  // while "b" stays selected, then the selection, then the page itself.
  page.selected = "b";
  page.pending_delete = "b";
  page.filter = TaskFilter::Closed;
  EXPECT_EQ(page_key(page, kIds, "escape", false, false).kind, Kind::Redraw);
  EXPECT_FALSE(page.pending_delete);
  EXPECT_EQ(page.selected, "b");
  EXPECT_EQ(page_key(page, kIds, "escape", false, false).kind, Kind::Redraw);
  EXPECT_FALSE(page.selected);
  EXPECT_EQ(page_key(page, kIds, "escape", false, false).kind, Kind::Leave);

  page.compose_open = true;
  EXPECT_EQ(page_key(page, kIds, "j", false, false).kind, Kind::Ignored) << "the form's keys";
  // The selection and the pending delete are empty by now, so Escape would return Leave if the
  // open form were not checked first.
  EXPECT_EQ(page_key(page, kIds, "escape", false, false).kind, Kind::Redraw);
  EXPECT_FALSE(page.compose_open);
}

TEST(TasksPageState, ResetKeepsTheFilterAndFoldedGroups) {
  TasksPageState page;
  page.compose_open = true;
  page.selected = "a";
  page.pending_delete = "a";
  page.focused_group = TaskStatus::Done;
  page.filter = TaskFilter::Active;
  page.collapsed.insert(TaskStatus::Done);
  page.side = Task{.id = "a"};
  page.pane_spring.on = true;
  reset(page);
  EXPECT_FALSE(page.compose_open || page.selected || page.pending_delete || page.focused_group);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(page.side));
  EXPECT_FALSE(page.pane_spring.on);
  EXPECT_EQ(page.filter, TaskFilter::Active);
  EXPECT_TRUE(page.collapsed.contains(TaskStatus::Done));
}

}  // namespace
}  // namespace korvo::gui::tasks
