// korvo/gui/tasks/task_compose_test_support.h — the tasks page of this computer in a window on
// the test shell, with its compose form's state and inputs at hand, for the tests of the form and
// its pickers; and the builders of its session's tasks and of input method commits. Its members
// are compiled once, in task_compose_test_support.cpp.
//   ComposePage p;  p.click("korvo-tasks-new");  EXPECT_EQ(p.state().focused, TaskField::Title);
#pragma once

#include <QtCore/QSizeF>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo_client/tasks.h"
#include "korvo_ui/events.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::testing {

// Tasks t0, t1, ... titled "Task".
std::vector<korvo_client::tasks::Task> numbered_tasks(std::size_t n);
// The input method's commit of `text`.
korvo_ui::ImeEvent commit(std::string text);

// A window on the test shell showing the tasks page of this computer, whose session lists two
// workspaces (w1, active, on a folder holding src; w2 on a folder that does not exist) and
// `task_count` tasks.
struct ComposePage {
  // `over_ssh`: the window shows the saved machine m1, reached through the stand-in ssh, whose
  // remote commands run here.
  explicit ComposePage(std::size_t task_count = 3, QSizeF size = QSizeF(1400, 900),
                       bool over_ssh = false);
  ~ComposePage();
  void click(std::string_view id);
  void key(std::string_view chord);
  tasks::ComposeState& state();
  std::string text_of(tasks::TaskField field);
  bool shown(const std::string& id);
  bool focused_input(tasks::TaskField field);

  korvo_testing::TempDir folder;
  korvo_testing::TempDir ssh_dir;
  std::unique_ptr<korvo_testing::ScopedEnv> ssh_env;
  ShellFixture f;
  RootWindow w;
};

// Runs the pump's task step until `done` holds, for at most 15 s of real time. (The whole tick
// would find no daemon on the test shell and show the install page.)
bool pump_until(ComposePage& p, const std::function<bool()>& done);

}  // namespace korvo::gui::testing
