/*
 * Feeds small literal lists to the row builders and the filter. Most builder tests compare whole
 * vectors with OptionRow's operator==, so a missing row, a changed order or an unexpected detail
 * fails them as much as a wrong label does.
 */
#include "korvo/gui/tasks/option_rows.h"

#include <gtest/gtest.h>

namespace korvo::gui::tasks {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

TEST(MachineRows, ThisComputerIsLocalAndNoneEqualsNone) {
  const std::vector<Machine> machines = {std::nullopt, std::string("mini")};
  const auto label = [](const Machine& m) { return m ? *m : std::string("Local"); };
  // The expected rows leave out .detail, which makes it nullopt, so this also checks that machine
  // rows carry no detail.
  EXPECT_EQ(machine_rows(machines, std::nullopt, label),
            (std::vector<OptionRow>{{.value = "local", .label = "Local", .selected = true},
                                    {.value = "mini", .label = "mini", .selected = false}}));
  // The first row's value is "local" as well, yet its machine is nullopt, which does not equal the
  // string "local".
  EXPECT_FALSE(machine_rows(machines, std::string("local"), label)[0].selected)
      << "a machine named local is not this computer";
}

TEST(WorkspaceRows, ShowNameAndFolderAndMarkTheChoice) {
  const std::vector<WorkspaceChoice> workspaces = {{"w1", "Api", "/src/api"},
                                                   {"w2", "Web", "/src/web"}};
  EXPECT_EQ(workspace_rows(workspaces, std::string("w2")),
            (std::vector<OptionRow>{
                {.value = "w1", .label = "Api", .detail = "/src/api", .selected = false},
                {.value = "w2", .label = "Web", .detail = "/src/web", .selected = true}}));
  EXPECT_FALSE(workspace_rows(workspaces, std::nullopt)[0].selected);
}

TEST(FolderRows, FirstFoldersThenFurtherOnesNotExcluded) {
  const std::vector<std::string> first = {"src", "docs"};
  // "docs" is also one of the first folders and is not excluded, so it is expected twice, and both
  // rows are selected because the choice is matched by name. "build" is dropped.
  const std::vector<std::string> further = {"docs", "tests", "build"};
  const std::vector<std::string> excluded = {"build"};
  const std::vector<std::string> chosen = {"docs"};
  std::vector<std::string> values;
  std::vector<bool> selected;
  for (const auto& row : folder_rows(first, further, excluded, chosen)) {
    values.push_back(row.value);
    selected.push_back(row.selected);
    EXPECT_EQ(row.label, row.value);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"src", "docs", "docs", "tests"}));
  EXPECT_EQ(selected, (std::vector<bool>{false, true, true, false}));
}

TEST(TaskRows, LabelWithIdAndTitleAndTheStatusBeside) {
  // The second task leaves its status unset, to cover the "Queued" detail of a task without one.
  const std::vector<Task> tasks = {
      Task{.id = "t7", .title = "Fix login", .status = TaskStatus::Review},
      Task{.id = "t8", .title = "Ship"},
  };
  const std::vector<std::string> chosen = {"t8"};
  EXPECT_EQ(
      task_rows(tasks, chosen),
      (std::vector<OptionRow>{
          {.value = "t7", .label = "t7 · Fix login", .detail = "In review", .selected = false},
          {.value = "t8", .label = "t8 · Ship", .detail = "Queued", .selected = true}}));
}

TEST(FilterRows, MatchesLabelOrValueIgnoringCaseAndSurroundingSpace) {
  const std::vector<OptionRow> rows = {
      {.value = "~/App", .label = "home app"},
      {.value = "w1", .label = "Ärende"},
      {.value = "w2", .label = "Other"},
  };
  // "ÄR" finds "Ärende" only if lower-casing goes beyond ASCII, and the ideographic space U+3000
  // counts as empty only if trimming does too. "W" matches through the values w1 and w2, since no
  // label contains a w.
  const struct {
    const char* typed;
    std::vector<std::string> values;
  } kCases[] = {{"app", {"~/App"}},
                {"  ÄR \t", {"w1"}},
                {"W", {"w1", "w2"}},
                {"", {"~/App", "w1", "w2"}},
                {" \u3000", {"~/App", "w1", "w2"}},
                {"zzz", {}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> values;
    // filter_rows takes its rows by value, so each case starts from the full list.
    for (const auto& row : filter_rows(rows, c.typed)) values.push_back(row.value);
    EXPECT_EQ(values, c.values);
  }
}

TEST(HumanizeIdentifier, TurnsUnderscoresIntoBlanks) {
  EXPECT_EQ(humanize_identifier("read_only"), "read only");
  // Each underscore becomes its own blank: runs are not merged and the ends are not trimmed, so
  // five characters stay five.
  EXPECT_EQ(humanize_identifier("__a__"), "  a  ");
  EXPECT_EQ(humanize_identifier("plain"), "plain");
}

}  // namespace
}  // namespace korvo::gui::tasks
