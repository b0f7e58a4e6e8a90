// The Ports tab's forwards through a real OpenSSH server on 127.0.0.1 (skipped with sshd's reason
// where it cannot run), with a Python web server on loopback behind it: Forward shows
// "Forwarding…" and then the local port, which answers; two quick clicks run one ssh; Stop ends
// it; a killed ssh shows "The connection closed" and Forward again; Kill on a forwarded port drops
// the forward and lists again at once. An agent's `korvo ctl ports forward` shows in the tab and
// its Stop ends it. The ssh children are counted with `ps --ppid`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "korvo/ctl/request.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_view_test_support.h"
#include "korvo/gui/window/ctl/ctl_requests.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using ports_tab::ForwardClosed;
using ports_tab::ForwardKey;
using ports_tab::ForwardRunning;
using ports_tab::ForwardStarting;
using testing::PortsHost;
using Strings = std::vector<std::string>;

// True when something accepts a connection on the loopback port. No data is sent, so this shows
// that a listener exists, not that a server behind a forward answers.
bool port_answers(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  ::close(fd);
  return up;
}

// `python3 -m http.server PORT --bind 127.0.0.1`, a child of the test; ended and reaped on drop.
struct LoopbackServer {
  LoopbackServer() {
    port = korvo_client::ports::free_local_port(0).value_or(0);
    // Made before the fork, so the child has only its output to redirect before it becomes python.
    const std::string number = std::to_string(port);
    pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execlp("python3", "python3", "-m", "http.server", number.c_str(), "--bind", "127.0.0.1",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Python needs a moment to bind. This tries up to 200 times, 25 ms apart, about 5 seconds of
    // sleep at most, and then returns either way; the first test asserts that the server is up.
    for (int i = 0; i < 200 && !port_answers(port); ++i) std::this_thread::sleep_for(25ms);
  }
  ~LoopbackServer() {
    // A reaped pid may already belong to another process, so it must not be signalled again.
    if (!reaped) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  bool gone() {
    // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has ended.
    // The result is remembered because a child can be reaped only once.
    if (!reaped) reaped = ::waitpid(pid, nullptr, WNOHANG) == pid;
    return reaped;
  }
  std::string command() const {
    return fmt::format("python3 -m http.server {} --bind 127.0.0.1", port);
  }

  std::uint16_t port = 0;
  pid_t pid = -1;
  bool reaped = false;
};

// The pids of this process's ssh children, as `ps --ppid` lists them.
std::vector<pid_t> ssh_children() {
  auto ps = korvo_client::child_process::run(korvo_client::Command("ps")
                                                 .arg("-o")
                                                 .arg("pid=,comm=")
                                                 .arg("--ppid")
                                                 .arg(std::to_string(::getpid())));
  std::vector<pid_t> out;
  if (!ps) return out;
  std::istringstream lines(ps->stdout_bytes);
  pid_t pid = 0;
  std::string comm;
  while (lines >> pid >> comm) {
    // The web server and `ps` itself are children of this process too, so the name decides.
    if (comm == "ssh") out.push_back(pid);
  }
  return out;
}

// Asks for a page through the forward. ssh accepts connections on the local port by itself, so
// only a status of 200 shows that the server at the far end was reached.
bool curl_answers(std::uint16_t port) {
  auto curl = korvo_client::child_process::run(korvo_client::Command("curl")
                                                   .arg("-s")
                                                   .arg("-o")
                                                   .arg("/dev/null")
                                                   .arg("-w")
                                                   .arg("%{http_code}")
                                                   .arg(fmt::format("http://localhost:{}/", port)));
  return curl && curl->stdout_bytes == "200";
}

// The window shows machine "m1", reached through `sshd`, listing `server`'s port.
struct SshdPorts {
  explicit SshdPorts(korvo_testing::SshdServer& sshd)
      : env({{"DASKO_SSH", sshd.ssh_program().string()}}) {
    auto m1 = testing::reachable("m1");
    m1.destination = sshd.destination();
    h.on_machine({m1}, "m1");
    // The row carries the web server's real pid, so that Kill in the tab reaches a process whose
    // end the test can see.
    h.listed({testing::serving(server.port, static_cast<std::uint32_t>(server.pid), "python3",
                               server.command())});
  }
  // Ends any ssh child a test left behind while the view, the web server and the environment
  // variable still exist, also when an assertion returned early.
  ~SshdPorts() { h.tab().forwards.clear(); }
  // The pointer leads into the map and is invalid once the entry is erased, so it is looked up
  // anew on each use.
  const ports_tab::ForwardState* entry() {
    auto it = h.tab().forwards.find(ForwardKey{"m1", server.port});
    return it == h.tab().forwards.end() ? nullptr : &it->second;
  }
  template <class S>
  bool is() {
    // False when there is no entry as well, so waiting for `!is<ForwardStarting>()` also ends if
    // the entry disappears.
    const auto* e = entry();
    return e != nullptr && std::holds_alternative<S>(*e);
  }
  // Call only while the forward is running; another state makes std::get throw.
  std::uint16_t local_port() { return std::get<ForwardRunning>(*entry()).local_port; }
  std::string id(std::string_view kind) {
    return fmt::format("korvo-ports-{}-{}", kind, server.port);
  }

  // Members are destroyed in reverse: the window first, then the web server, and last the variable
  // that names the ssh program.
  korvo_testing::ScopedEnv env;
  LoopbackServer server;
  PortsHost h;
};

TEST(PortsOverSshd, ForwardStopForwardAgainAfterSshDiesAndKillThroughARealServer) {
  auto sshd = korvo_testing::SshdServer::start();
  if (!sshd) GTEST_SKIP() << sshd.error();
  SshdPorts s(**sshd);
  ASSERT_TRUE(port_answers(s.server.port)) << "the web server did not start";
  ASSERT_EQ(s.h.buttons(s.server.port), (Strings{"forward", "kill"}));

  s.h.click(s.id("forward"));
  // The first click has already put in a starting entry, so this one returns without a job; the
  // count of ssh children below confirms it.
  s.h.click(s.id("forward"));
  EXPECT_TRUE(s.is<ForwardStarting>());
  EXPECT_EQ(s.h.text(s.id("status")), "Forwarding…");
  ASSERT_TRUE(s.h.tick_until([&] { return !s.is<ForwardStarting>(); }));
  // A start that failed has left a closed entry, whose message then explains the failure.
  ASSERT_TRUE(s.is<ForwardRunning>()) << std::get<ForwardClosed>(*s.entry()).message;
  const std::uint16_t local = s.local_port();
  EXPECT_EQ(s.h.text(s.id("status")), fmt::format("→ localhost:{}", local));
  EXPECT_EQ(s.h.buttons(s.server.port), (Strings{"open", "stop", "kill"}));
  EXPECT_TRUE(curl_answers(local)) << "the forward reaches the server";
  EXPECT_EQ(ssh_children().size(), 1u) << "two quick clicks, one ssh";

  s.h.click(s.id("stop"));
  EXPECT_EQ(s.entry(), nullptr);
  // Checked without a tick: erasing the entry ends the child within the click.
  EXPECT_TRUE(ssh_children().empty()) << "Stop ends the ssh child";
  EXPECT_EQ(s.h.buttons(s.server.port), (Strings{"forward", "kill"}));

  s.h.click(s.id("forward"));
  ASSERT_TRUE(s.h.tick_until([&] { return s.is<ForwardRunning>(); }));
  const auto children = ssh_children();
  ASSERT_EQ(children.size(), 1u);
  ::kill(children[0], SIGKILL);
  // No click happens here; the tab has to notice the dead ssh by itself.
  ASSERT_TRUE(s.h.tick_until([&] { return s.is<ForwardClosed>(); }));
  EXPECT_EQ(s.h.text(s.id("status")), "The connection closed");
  EXPECT_EQ(s.h.buttons(s.server.port), (Strings{"forward", "kill"}));

  // A closed entry does not block a new forward, unlike a starting or running one.
  s.h.click(s.id("forward"));
  ASSERT_TRUE(s.h.tick_until([&] { return s.is<ForwardRunning>(); }));
  s.h.click(s.id("kill"));
  // Kill asks first, and nothing is stopped until Enter confirms the prompt.
  ASSERT_TRUE(s.h.v().menu_prompt);
  ASSERT_TRUE(std::holds_alternative<KillProcess>(s.h.v().menu_prompt->kind));
  s.h.w.window.key("enter");
  // The entry goes when the worker's successful answer is applied, not when the prompt closes.
  ASSERT_TRUE(s.h.tick_until([&] { return s.entry() == nullptr; }));
  EXPECT_TRUE(s.h.tab().listing_in_flight) << "the ports are listed again at once";
  // The server is the test's own child, so it has to be reaped here to be seen as gone.
  EXPECT_TRUE(s.h.tick_until([&] { return s.server.gone(); }));
  ASSERT_FALSE(s.h.v().toasts.entries().empty());
  EXPECT_EQ(s.h.v().toasts.entries().back().message,
            fmt::format("Asked python3 on port {} to stop", s.server.port));
  EXPECT_TRUE(s.h.tick_until([&] { return ssh_children().empty(); }));
}

TEST(PortsOverSshd, AnAgentsForwardShowsInTheTabAndItsStopEndsIt) {
  auto sshd = korvo_testing::SshdServer::start();
  if (!sshd) GTEST_SKIP() << sshd.error();
  SshdPorts s(**sshd);
  auto probe = browser::testing::SlotProbe::make();
  // The request enters where `korvo ctl` requests are handled, with a probe in place of a waiting
  // agent. An empty outcome means that the reply comes later through the slot.
  const auto outcome = s.h.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    return handle_ctl_request(v, ctl::cmd::PortsForward{.port = s.server.port}, probe.slot, cx);
  });
  EXPECT_FALSE(outcome) << "answered by its worker";
  s.h.w.redraw();
  EXPECT_EQ(s.h.text(s.id("status")), "Forwarding…");
  // The probe reads "open" until it is answered. The answer and the running entry are made while
  // applying the same message, so the entry can be checked right after.
  ASSERT_TRUE(s.h.tick_until([&] { return probe.answer() != "open"; }));
  ASSERT_TRUE(s.is<ForwardRunning>());
  const std::uint16_t local = s.local_port();
  EXPECT_EQ(s.h.text(s.id("status")), fmt::format("→ localhost:{}", local));
  EXPECT_TRUE(curl_answers(local));

  s.h.click(s.id("stop"));
  EXPECT_EQ(s.entry(), nullptr);
  EXPECT_TRUE(ssh_children().empty());
  // With its ssh gone, the local port must refuse connections.
  EXPECT_FALSE(port_answers(local)) << "nothing holds the local port any more";
}

}  // namespace
}  // namespace korvo::gui
