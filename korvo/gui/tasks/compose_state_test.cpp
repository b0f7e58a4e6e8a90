// korvo/gui/tasks/compose_state_test.cpp — clearing the compose form's state.
#include "korvo/gui/tasks/compose_state.h"

#include <gtest/gtest.h>

namespace korvo::gui::tasks {
namespace {

// Leaves `inputs` out, because `clear()` keeps them. An unset `machine_choice` is required, not
// just one that holds no machine.
bool is_clear(const ComposeState& s) {
  return s.focused == TaskField::Title && s.open_picker == TaskField::Title && s.deps.empty() &&
         s.paths.empty() && s.custom_globs.empty() && !s.folders && s.picker_query.empty() &&
         s.picker_highlight == 0 && !s.workspace_choice && !s.machine_choice;
}

TEST(ComposeState, ClearDropsEveryChoiceAndAClearStateStaysClear) {
  ComposeState s;
  EXPECT_TRUE(is_clear(s));
  s.focused = TaskField::Gate;
  s.open_picker = TaskField::Paths;
  s.deps = {"t1"};
  s.paths = {"src/**"};
  s.custom_globs = {"docs/*.md"};
  s.folders = FolderListing{.machine = "m1", .workspace = "w1", .loading = true,
                            .error = std::nullopt, .patterns = {"src/**"}};
  s.picker_query = "do";
  s.picker_highlight = 3;
  s.workspace_choice = "w1";
  // The outer optional is set with nothing inside, an explicit choice of this computer, so
  // `clear()` has to reset the outer level to pass.
  s.machine_choice = std::optional<std::string>{};
  s.clear();
  EXPECT_TRUE(is_clear(s));
  // A second call starts from first values and must leave them the same.
  s.clear();
  EXPECT_TRUE(is_clear(s));
}

}  // namespace
}  // namespace korvo::gui::tasks
