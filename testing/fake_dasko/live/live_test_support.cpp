// testing/fake_dasko/live/live_test_support.cpp — the in-process live daemon of the tests.
#include "testing/fake_dasko/live/live_test_support.h"

#include <thread>

#include "testing/fake_dasko/unix_listener.h"

namespace korvo_testing::fake_dasko::live {

LiveDaemon::LiveDaemon() {
  auto made = make_demo_home(dir_.path(), kSession, DEMO_AGENT_PATH);
  if (!made) {
    error_ = made.error();
    return;
  }
  demo_ = *made;
  session_dir_ = demo_.daemon_home() / "sessions" / std::string(kSession);
  auto log = EventLog::open(session_dir_ / "fake-dasko.log");
  if (!log) {
    error_ = log.error();
    return;
  }
  log_.emplace(*std::move(log));
  auto plan = plan_live(std::string(kSession), demo_.daemon_home(), session_dir_, demo_.home());
  if (!plan) {
    error_ = plan.error();
    return;
  }
  plan->options.shell = "/bin/sh";
  // One prompt whoever runs the tests (sh shows "# " to root).
  plan->options.environment.push_back("PS1=$ ");
  // The stand-in agent reports through the daemon's own request proxy: the real program, not
  // this test binary.
  plan->options.self = FAKE_DASKO_PATH;
  auto client_socket = listen_unix(client_path());
  auto api_socket = listen_unix(api_path());
  if (!client_socket || !api_socket) {
    error_ = client_socket ? api_socket.error() : client_socket.error();
    return;
  }
  auto servers =
      LiveServers::start(*std::move(client_socket), *std::move(api_socket), *plan, *log_);
  if (!servers) {
    error_ = servers.error();
    return;
  }
  servers_ = *std::move(servers);
}

LiveDaemon::~LiveDaemon() { servers_.reset(); }

std::string LiveDaemon::log_text() const { return read_file(session_dir_ / "fake-dasko.log"); }

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

}  // namespace korvo_testing::fake_dasko::live
