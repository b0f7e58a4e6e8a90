/*
 * Runs fake daemon processes under the shell fixture's daemon home and drives a window against
 * them. Environment variables tell each server where its script and log are, so a test writes the
 * script, starts the server, opens the window and ticks it, then reads the requests back from the
 * log. Waiting is bounded by real time while the shell's own clock stands still. On destruction
 * the windows close first and the servers are killed after them.
 */
#include "korvo/gui/window/testing/attach_test_support.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>

#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo/gui/window/testing/recording_notices_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

bool has_toast(const KorvoView& v, std::string_view message) {
  for (const Toast& t : v.toasts.entries()) {
    if (t.message == message) return true;
  }
  return false;
}

AttachFixture::AttachFixture()
    : notices(std::make_shared<RecordingNotices>()),
      menus(std::make_shared<RecordingMenus>()),
      desktop(std::make_shared<RecordingDesktop>()),
      shell_([this](AppPorts& ports) {
        // One recorder serves both ports, so notices and agent tracking end up in the same object.
        ports.notifications = notices;
        ports.agent_trackers = notices;
        ports.context_menus = menus;
      }),
      env_({{"DASKO_BIN", std::nullopt},
            {"FAKE_DASKO_SCRIPT", (shell_.daemon_home() / "script.json").string()},
            {"FAKE_DASKO_LOG", (shell_.daemon_home() / "fake-dasko.log").string()}}) {
  std::filesystem::create_directories(shell_.daemon_home());
  // An empty script, so that a server started without a call to script() still finds a valid file.
  script("{}");
}

AttachFixture::~AttachFixture() {
  shell_.close_windows();  // before env_ puts the environment back
  // A session the test has already stopped is harmless here: its pid file is gone, so
  // stop_server() returns early.
  for (const auto& session : started_) stop_server(session);
}

void AttachFixture::script(std::string_view json) const {
  std::ofstream(shell_.daemon_home() / "script.json") << json;
}

void AttachFixture::start_server(const std::string& session) {
  std::string command = std::string(FAKE_DASKO_PATH);
  if (session != "default") command += " --session " + session;
  command += " server start >/dev/null 2>&1";
  // A failed assertion leaves just this function, before the session is recorded, and the test
  // body runs on.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  started_.push_back(session);
}

void AttachFixture::stop_server(const std::string& session) const {
  const auto dir = session_dir(session);
  std::ifstream in(dir / "fake-dasko.pid");
  pid_t pid = 0;
  // Zero or a negative number must not reach kill(), which would signal a whole process group
  // instead of one process.
  if (!(in >> pid) || pid <= 0) return;
  std::error_code ec;
  // The pid file may be stale and its number reused, so the process is killed only if its
  // executable is the fake daemon.
  if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) !=
      std::filesystem::path(FAKE_DASKO_PATH)) {
    return;
  }
  ::kill(pid, SIGKILL);
  // Signal 0 only asks whether the process still exists. The wait lasts up to 3 s (300 times 10
  // ms), so the sockets are normally removed after their owner is gone.
  for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::filesystem::remove(dir / "dasko-client.sock", ec);
  std::filesystem::remove(dir / "dasko.sock", ec);
  std::filesystem::remove(dir / "fake-dasko.pid", ec);
}

std::filesystem::path AttachFixture::session_dir(const std::string& session) const {
  // "default" is the home itself, while "work" is sessions/work below it.
  return session == "default" ? shell_.daemon_home() : shell_.daemon_home() / "sessions" / session;
}

std::vector<std::string> AttachFixture::log_lines_containing(std::string_view part) const {
  std::vector<std::string> out;
  std::ifstream in(shell_.daemon_home() / "fake-dasko.log");
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) out.push_back(line);
  }
  return out;
}

korvo_ui::Entity<KorvoView> AttachFixture::open_window() {
  auto view = shell_.open_window();
  // The desktop isn't among the ports given to the shell, so each window gets it after opening.
  view->desktop = desktop;
  return view;
}

bool AttachFixture::tick_until_holds(const korvo_ui::Entity<KorvoView>& view,
                                     const std::function<bool(const KorvoView&)>& done,
                                     std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    QCoreApplication::processEvents();
    shell_.tick(view);
    // Checked after a tick and before the deadline, so there is at least one tick, and a condition
    // met in the last round still counts.
    if (done(*view)) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool AttachFixture::settle_machine_lists(const korvo_ui::Entity<KorvoView>& view) {
  return tick_until(view, [](const KorvoView& v) {
    // An idle flag alone isn't enough: before the first list arrives there may be nothing in
    // flight and no machine yet.
    return !v.machine_refresh_in_flight && !v.machines.empty();
  });
}

void AttachFixture::tick_for(const korvo_ui::Entity<KorvoView>& view,
                             std::chrono::milliseconds span) {
  // The condition never holds, so the wait runs its full span and its false result means nothing.
  tick_until(view, [](const KorvoView&) { return false; }, span);
}

}  // namespace korvo::gui::testing
