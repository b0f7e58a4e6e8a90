/*
 * Builds the window, machines, tabs and ssh scripts the pump tests work with. A test posts
 * messages into the channel the Ports workers answer on, ticks the window so that they are
 * applied, then reads the tab or the toasts. Waiting loops sleep in real time for the worker
 * threads, while the fixture's clock moves only when a test advances it.
 */
#include "korvo/gui/ports_tab/ports_upkeep_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_upkeep.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/temp_dir.h"

namespace korvo::gui::testing {

using namespace std::chrono_literals;

std::filesystem::path stand_in_ssh(const std::filesystem::path& dir, const std::string& body) {
  const auto path = dir / "ssh";
  korvo_testing::write_file(path, "#!/bin/sh\n" + body + "\n");
  // The script is started as a program, so it needs the execute bit as well as its #! line.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

korvo_client::machines::MachineInfo ssh_machine(std::string id) {
  korvo_client::machines::MachineInfo m;
  m.id = std::move(id);
  m.destination = m.id;
  m.remote_binary = "dasko";
  m.enabled = false;
  return m;
}

korvo_client::control::Tab tab_in(std::string cwd, bool active) {
  korvo_client::control::Tab tab;
  tab.active = active;
  tab.cwd = std::move(cwd);
  return tab;
}

bool listing_done(const ports_tab::PortsTab& tab) {
  // The flag alone is not enough: it is also false before the first listing has started, when
  // there are neither ports nor an error.
  return !tab.listing_in_flight && (tab.listing.ports || tab.listing.error);
}

bool unreaped_child(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The process name stands in parentheses and may itself hold spaces or parentheses, so the
  // fields are counted from the last one. In "42 (a) b) Z 7" the text after it gives state Z and
  // parent 7.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return false;  // gone: reaped
  std::istringstream rest(text.substr(close + 2));
  char state = 0;
  int ppid = 0;
  rest >> state >> ppid;
  return state == 'Z' && ppid == ::getpid();
}

// The fixture is declared before the view, so it exists by the time the window is opened from it.
PortsTabWindow::PortsTabWindow() : view(f.open_window()) {
  run([](KorvoView& v, korvo_ui::Context&) {
    v.layout_motion.open = true;
    v.right_sidebar.tab = RightSidebarTab::Ports;
  });
}

PortsTabWindow::~PortsTabWindow() {
  // Gives up after 1000 rounds of 5 ms, about 5 s, so a stuck worker cannot hang the test run.
  for (int i = 0; i < 1000 && view->pages.get<ports_tab::PortsTab>().listing_in_flight; ++i) {
    run([](KorvoView& v, korvo_ui::Context& cx) { ports_tab::ports_upkeep(v, cx); });
    std::this_thread::sleep_for(5ms);
  }
}

void PortsTabWindow::tick() { f.tick(view); }

void PortsTabWindow::tick_until(const std::function<bool(const ports_tab::PortsTab&)>& done) {
  // The condition is checked after a tick, so at least one tick happens even if it already holds.
  // Running out of rounds records a failure but does not stop the calling test.
  for (int i = 0; i < 1000; ++i) {
    tick();
    if (done(view->pages.get<ports_tab::PortsTab>())) return;
    std::this_thread::sleep_for(5ms);
  }
  ADD_FAILURE() << "the window never got there";
}

std::vector<std::string> PortsTabWindow::toasts() {
  std::vector<std::string> out;
  for (const auto& toast : view->toasts.entries()) out.push_back(toast.message);
  return out;
}

void PortsTabWindow::post(jobs::PortsMessage message) {
  // Nothing in the tab changes until the next tick takes the message from the channel.
  jobs::post(view->results->ports.tx, std::move(message));
}

}  // namespace korvo::gui::testing
