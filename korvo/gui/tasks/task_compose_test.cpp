// The tasks page's compose form in a window, through the window's own tree, keys and focus on
// the test shell: a fresh form on the page's scope, walking the fields by key and press, the
// header's scope pickers and the choices a picked machine invalidates.
#include "korvo/gui/tasks/task_compose_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_compose_test_support.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using tasks::TaskField;
using testing::commit;
using testing::ComposePage;
using testing::has_toast;

// Opens the form twice, first with the page scoped to w2 and then with no scope, so the second
// opening shows both the emptied fields and the fallback to the active workspace.
TEST(TaskCompose, NewTaskOpensAFreshFormOnThePagesMachineAndWorkspace) {
  ComposePage p;
  p.w.view->pages.get<tasks::TasksPageState>().scope_workspace = "w2";
  p.click("korvo-tasks-new");
  ASSERT_TRUE(p.shown("korvo-task-compose-pane"));
  EXPECT_TRUE(p.focused_input(TaskField::Title));
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Workspace"), "ws-w2");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Machine"), "Local");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Paths"), "Whole workspace");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Deps"), "None");

  p.w.window.ime(commit("Fix it"));
  // Set straight on the state, so that the second opening has picks and a focus to reset.
  p.state().deps = {"t1"};
  p.state().focused = TaskField::Gate;
  EXPECT_EQ(p.text_of(TaskField::Title), "Fix it");
  p.click("korvo-task-compose-close");
  p.w.view->pages.get<tasks::TasksPageState>().scope_workspace.reset();
  p.click("korvo-tasks-new");
  EXPECT_EQ(p.text_of(TaskField::Title), "");
  EXPECT_TRUE(p.state().deps.empty());
  EXPECT_EQ(p.state().focused, TaskField::Title);
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Workspace"), "ws-w1") << "the active one";
}

TEST(TaskCompose, KeysWalkTheFormAndTheFocusFollows) {
  ComposePage p;
  p.click("korvo-tasks-new");
  // Enter moves on from the one-line title, while in the prompt below it is text.
  p.key("enter");
  EXPECT_EQ(p.state().focused, TaskField::Prompt);
  EXPECT_TRUE(p.focused_input(TaskField::Prompt));
  p.key("enter");
  EXPECT_EQ(p.text_of(TaskField::Prompt), "\n") << "Enter in the prompt is a line break";
  p.key("tab");
  EXPECT_EQ(p.state().focused, TaskField::Machine);
  // Machine has no text input, so the view's own handle holds the focus and the keys reach the
  // form's key handler.
  EXPECT_TRUE(p.w.view->focus_handle.is_focused(p.w.view->window)) << "the root has the keys";
  p.key("space");
  EXPECT_EQ(p.state().open_picker, TaskField::Machine);
  EXPECT_TRUE(p.shown("korvo-task-dropdown"));
  p.key("escape");
  // Title as the open picker means that no list is open.
  EXPECT_EQ(p.state().open_picker, TaskField::Title);
  EXPECT_TRUE(p.w.view->pages.get<tasks::TasksPageState>().compose_open)
      << "Escape closed only the list";
  // Two steps back from Machine, over Prompt to Title.
  p.key("shift-tab");
  p.key("shift-tab");
  EXPECT_EQ(p.state().focused, TaskField::Title);
  EXPECT_TRUE(p.focused_input(TaskField::Title));
  p.w.window.ime(commit("n"));
  EXPECT_EQ(p.text_of(TaskField::Title), "n") << "the page's n key does not reopen the form";

  // A press on a field focuses it and closes an open list.
  p.click("korvo-task-picker-Deps");
  // The element id says Deps, but the field behind it is RunsAfter.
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
    v.pages.get<tasks::ComposeState>().inputs->title->set_text("  ", cx);
  });
  // Back from Title wraps to Gate, then to Paths, a picker field, so the submit chord is tried
  // with no text input focused.
  p.key("shift-tab");
  p.key("shift-tab");
  EXPECT_EQ(p.state().focused, TaskField::Paths);
  p.key("ctrl-shift-enter");
  EXPECT_TRUE(has_toast(*p.w.view, "A task needs a title"));
  EXPECT_TRUE(p.w.view->pages.get<tasks::TasksPageState>().compose_open);
  // With no list open, Escape closes the form itself; the refused submission before it had left
  // the form open.
  p.key("escape");
  EXPECT_FALSE(p.w.view->pages.get<tasks::TasksPageState>().compose_open);
}

// The form stays closed throughout: the header's pickers share its open-picker state but do not
// need it on screen.
TEST(TaskCompose, HeaderPickersChooseThePagesScope) {
  ComposePage p;
  // A selection made beforehand, to show that choosing another scope drops it.
  p.w.view->pages.get<tasks::TasksPageState>().selected = "t1";
  p.click("korvo-task-picker-ScopeWorkspace");
  // Option 0 is "All workspaces" and the session's workspaces follow it, which puts w2 at 2.
  p.click("korvo-task-option-2");
  EXPECT_EQ(p.w.view->pages.get<tasks::TasksPageState>().scope_workspace, "w2");
  EXPECT_FALSE(p.w.view->pages.get<tasks::TasksPageState>().selected);
  EXPECT_EQ(p.w.window.text("korvo-task-picker-ScopeWorkspace"), "ws-w2");
  p.click("korvo-task-picker-ScopeWorkspace");
  p.click("korvo-task-option-0");
  EXPECT_FALSE(p.w.view->pages.get<tasks::TasksPageState>().scope_workspace) << "All workspaces";
  EXPECT_EQ(p.w.window.text("korvo-task-picker-ScopeWorkspace"), "All workspaces");
}

// Picks the machine that is already chosen, which must leave the picked tasks alone, then adds a
// second task through the list.
TEST(TaskCompose, ThePickedMachineEmptiesTheChoicesItInvalidates) {
  ComposePage p;
  p.click("korvo-tasks-new");
  p.state().deps = {"t1"};
  p.state().paths = {"src/**"};
  p.click("korvo-task-picker-Machine");
  p.click("korvo-task-option-0");  // this computer again
  EXPECT_EQ(p.state().deps.size(), 1u);
  p.click("korvo-task-picker-Deps");
  // The fixture's three tasks are t0, t1 and t2, so option 2 is t2 and joins the t1 already
  // picked. The list stays open after a pick, so several tasks can be chosen in a row.
  p.click("korvo-task-option-2");
  EXPECT_EQ(p.state().deps, (std::vector<std::string>{"t1", "t2"}));
  EXPECT_TRUE(p.shown("korvo-task-dropdown"));
  p.key("escape");
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Deps"), "t1, t2");
}

}  // namespace
}  // namespace korvo::gui
