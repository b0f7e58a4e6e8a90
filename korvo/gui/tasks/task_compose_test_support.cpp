/*
 * Sets up a window on the test shell, writes a session straight into its view, opens the tasks
 * page and then drives it by clicks and keys. Each click or key is followed by a redraw, so what a
 * test reads next reflects the action. Results of background jobs are not taken in by those
 * redraws; a test that waits for one calls pump_until, which applies them by hand.
 */
#include "korvo/gui/tasks/task_compose_test_support.h"

#include <QtCore/QCoreApplication>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/text_input/form_glue.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"
#include "testing/stand_in_ssh.h"

namespace korvo::gui::testing {

using namespace std::chrono_literals;
using tasks::TaskField;

// Ids count from zero: 3 gives t0, t1 and t2, and 0 gives an empty list.
std::vector<korvo_client::tasks::Task> numbered_tasks(std::size_t n) {
  std::vector<korvo_client::tasks::Task> out;
  for (std::size_t i = 0; i < n; ++i) {
    korvo_client::tasks::Task t;
    t.id = fmt::format("t{}", i);
    t.title = "Task";
    out.push_back(std::move(t));
  }
  return out;
}

korvo_ui::ImeEvent commit(std::string text) {
  korvo_ui::ImeEvent e;
  e.commit = std::move(text);
  return e;
}

// The window is built from f, so f has to be declared before w in the struct. The temporary
// folders come before both, and are therefore removed only after the window is gone.
ComposePage::ComposePage(std::size_t task_count, QSizeF size, bool over_ssh) : w(f, size) {
  // Gives the folder listing of w1 something to find.
  std::filesystem::create_directories(folder.path() / "src");
  if (over_ssh) {
    korvo_testing::write_stand_in_ssh(ssh_dir.path() / "ssh",
                                      {.fake_ssh = FAKE_SSH_PATH, .work = ssh_dir.path()});
    ssh_env = std::make_unique<korvo_testing::ScopedEnv>(
        std::initializer_list<korvo_testing::ScopedEnv::Change>{
            {"DASKO_SSH", (ssh_dir.path() / "ssh").string()}});
  }
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    if (over_ssh) {
      korvo_client::machines::MachineInfo m1;
      m1.id = "m1";
      m1.destination = "box";
      m1.enabled = true;
      v.machines.push_back(m1);
      // The endpoint is the id of the machine pushed just above; left unset, the window shows this
      // computer.
      v.endpoint = "m1";
    }
    // The test shell has no daemon to supply a session, so its workspaces and tasks are written in
    // here, before open_tasks_page looks at them.
    v.daemon_missing = false;
    v.settings.energy_mode = true;  // the side pane opens at once, on the standing clock
    v.screen.emplace();
    v.screen->workspaces = {workspace("w1", folder.path().string(), true),
                            workspace("w2", "/nonexistent-korvo-folder")};
    v.lists.tasks = numbered_tasks(task_count);
    v.lists.tasks_received = true;
    tasks::open_tasks_page(v, cx, false);
  });
  w.redraw();
}

// The body runs before any member is destroyed, so the jobs get up to 10 s to finish while the
// folders, the environment and the window still exist.
ComposePage::~ComposePage() { jobs::wait_for_jobs_for_testing(10s); }

void ComposePage::click(std::string_view id) {
  w.window.click(id);
  w.redraw();
}

void ComposePage::key(std::string_view chord) {
  w.window.key(chord);
  w.redraw();
}

tasks::ComposeState& ComposePage::state() { return w.view->pages.get<tasks::ComposeState>(); }

// Only Title and Prompt are told apart; any other field reads the gate, so pass one of the three
// text fields. focused_input chooses the same way.
std::string ComposePage::text_of(TaskField field) {
  const auto& in = *state().inputs;
  return text_input::read_field(field == TaskField::Title    ? in.title
                                : field == TaskField::Prompt ? in.prompt
                                                             : in.gate);
}

bool ComposePage::shown(const std::string& id) { return w.window.bounds(id).has_value(); }

bool ComposePage::focused_input(TaskField field) {
  const auto& in = *state().inputs;
  const auto& input = field == TaskField::Title    ? in.title
                      : field == TaskField::Prompt ? in.prompt
                                                   : in.gate;
  return input->focus.is_focused(w.view->window);
}

// Returns false when time runs out, and then without a redraw, so the window still shows its
// earlier frame.
bool pump_until(ComposePage& p, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < deadline) {
    // No Qt event loop runs during a test, so queued events are handled here on each turn.
    QCoreApplication::processEvents();
    p.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { tasks::apply_task_results(v, cx); });
    if (done()) {
      p.w.redraw();
      return true;
    }
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

}  // namespace korvo::gui::testing
