// korvo/gui/ports_tab/ports_upkeep_test_support.h — for the tests of the Ports tab's pump steps: a
// main window with the tab on show, ticked by the test on the shell fixture's clock, and the ssh
// stand-ins, machines and tabs those tests build. Its members are compiled once, in
// ports_upkeep_test_support.cpp.
//   PortsTabWindow w;  w.tick_until(listing_done);  EXPECT_TRUE(w.toasts().empty());
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/machines.h"

namespace korvo::gui::ports_tab {
struct PortsTab;
}  // namespace korvo::gui::ports_tab

namespace korvo::gui::testing {

// An ssh stand-in that drops ssh's options, logs the destination to `log` and runs the rest
// with sh, as sshd runs a command; with `pid_file`, it writes its pid there first.
std::filesystem::path stand_in_ssh(const std::filesystem::path& dir, const std::string& body);
korvo_client::machines::MachineInfo ssh_machine(std::string id);
korvo_client::control::Tab tab_in(std::string cwd, bool active = true);

bool listing_done(const ports_tab::PortsTab& tab);
// Whether `pid` is a child of this process that has ended but was not waited for. Only the one
// child counts: the window's other jobs end their own children on threads of their own, and one
// of them may be between its exit and its wait at any moment.
bool unreaped_child(pid_t pid);

struct PortsTabWindow {
  PortsTabWindow();
  // A listing still running reads the environment, which the next test's fixture sets.
  ~PortsTabWindow();
  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  void tick();
  // Ticks until `done` holds of the tab; a test failure when it never does.
  void tick_until(const std::function<bool(const ports_tab::PortsTab&)>& done);
  std::vector<std::string> toasts();
  void post(jobs::PortsMessage message);

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
