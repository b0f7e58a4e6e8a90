#include "korvo/gui/ctl_tunnel.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "korvo/ctl/test_host.h"
#include "korvo_client/child_process.h"
#include "korvo_client/unique_fd.h"
#include "testing/sshd_server.h"
#include "testing/stand_in_ssh.h"
#include "testing/temp_dir.h"

namespace korvo::gui::ctl_tunnel {
namespace {

namespace fs = std::filesystem;
using korvo_client::UniqueFd;
using korvo_client::transport::SshTarget;
using korvo_testing::StandInSsh;
using Kind = TunnelState::Kind;
using Forward = StandInSsh::Forward;

const SshTarget kTarget{"box", "/opt/dasko", std::nullopt};

// The tunnel threads read DASKO_SSH whenever they build a command, so it is set once, before the
// first tunnel thread starts, to a script that each test rewrites in place.
const fs::path& ssh_script() {
  static const korvo_testing::TempDir dir;
  static const fs::path script = [] {
    const fs::path path = dir.path() / "ssh";
    ::setenv("DASKO_SSH", path.c_str(), 1);
    return path;
  }();
  return script;
}

void use_stand_in(const fs::path& work, Forward forward) {
  korvo_testing::write_stand_in_ssh(ssh_script(),
                                    {.fake_ssh = FAKE_SSH_PATH, .work = work, .forward = forward});
}

// Every test leaves the process-wide registry empty, also when it fails half-way.
struct StopAllAtEnd {
  ~StopAllAtEnd() { stop_all(); }
};

// Generous: a loaded machine may take seconds to run a few shells.
bool eventually(const std::function<bool()>& done,
                std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool is_in(std::string_view machine, Kind kind) {
  const auto now = state(machine);
  return now && now->kind == kind;
}

bool has_ended(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool answers(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

TEST(CtlTunnels, RetryWaitsGrowWithConsecutiveFailedStarts) {
  const struct {
    std::size_t failures;
    int seconds;
  } kCases[] = {{0, 2}, {1, 5}, {2, 15}, {3, 30}, {4, 60}, {5, 60}, {40, 60}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.failures);
    EXPECT_EQ(retry_wait(c.failures), std::chrono::seconds(c.seconds));
  }
}

TEST(CtlTunnels, SyncKeepsOneTunnelPerMachineAndBringsItBackAfterItEnds) {
  StopAllAtEnd cleanup;
  korvo_testing::TempDir work;
  use_stand_in(work.path(), Forward::Serve);
  EXPECT_EQ(state("box"), std::nullopt);

  const std::uint64_t before = generation();
  sync({{"box", kTarget}}, work.path() / "korvo.sock");
  EXPECT_GT(generation(), before);
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); }));

  const std::uint64_t settled = generation();
  sync({{"box", kTarget}}, work.path() / "korvo.sock");
  EXPECT_EQ(generation(), settled);
  EXPECT_EQ(state("box"), (TunnelState{Kind::Up, {}}));
  const auto forwards = korvo_testing::stand_in_forwards(work.path());
  ASSERT_EQ(forwards.size(), 1u);

  ::kill(forwards[0], SIGKILL);
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Down); }));
  EXPECT_EQ(state("box")->reason, "ssh exited (signal: 9 (SIGKILL))");
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); }));
  EXPECT_EQ(korvo_testing::stand_in_forwards(work.path()).size(), 2u);
}

TEST(CtlTunnels, ChangedTargetRestartsAtOnceAndARemovedMachineIsStoppedAtOnce) {
  StopAllAtEnd cleanup;
  korvo_testing::TempDir work;
  use_stand_in(work.path(), Forward::Serve);
  sync({{"box", kTarget}}, work.path() / "korvo.sock");
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); }));

  SshTarget moved = kTarget;
  moved.session = "work";
  sync({{"box", moved}}, work.path() / "korvo.sock");
  EXPECT_TRUE(is_in("box", Kind::Connecting));
  const pid_t first = korvo_testing::stand_in_forwards(work.path()).at(0);
  EXPECT_TRUE(eventually([&] { return has_ended(first); }));
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); }));

  const pid_t second = korvo_testing::stand_in_forwards(work.path()).at(1);
  sync({}, work.path() / "korvo.sock");
  EXPECT_EQ(state("box"), std::nullopt);
  EXPECT_TRUE(eventually([&] { return has_ended(second); }));
}

TEST(CtlTunnels, StopThatArrivesWhileATunnelStartsEndsThatTunnel) {
  StopAllAtEnd cleanup;
  korvo_testing::TempDir work;
  use_stand_in(work.path(), Forward::Hold);
  sync({{"box", kTarget}}, work.path() / "korvo.sock");
  // The forward runs and the start waits for the remote socket to appear.
  ASSERT_TRUE(eventually([&] { return !korvo_testing::stand_in_forwards(work.path()).empty(); }));
  sync({}, work.path() / "korvo.sock");
  EXPECT_EQ(state("box"), std::nullopt);

  // Now the start succeeds, after the stop found no tunnel to kill.
  korvo_testing::write_file(work.path() / "opened", "");
  const pid_t forward = korvo_testing::stand_in_forwards(work.path()).at(0);
  EXPECT_TRUE(eventually([&] { return has_ended(forward); }));
  EXPECT_EQ(state("box"), std::nullopt);
}

TEST(CtlTunnels, FailedStartIsDownWithItsReasonUntilStopAllForgetsEveryMachine) {
  StopAllAtEnd cleanup;
  korvo_testing::TempDir work;
  use_stand_in(work.path(), Forward::FailLoud);
  sync({{"box", kTarget}, {"other", {"other", "/opt/dasko", std::nullopt}}},
       work.path() / "korvo.sock");
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Down) && is_in("other", Kind::Down); }));
  EXPECT_EQ(state("box")->reason, korvo_testing::kStandInRefusal);

  const std::uint64_t before = generation();
  stop_all();
  EXPECT_GT(generation(), before);
  EXPECT_EQ(state("box"), std::nullopt);
  EXPECT_EQ(state("other"), std::nullopt);
}

// The tunnel's own ssh: the child of this process that carries the reverse forward.
std::optional<pid_t> forward_child() {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
  while (const dirent* entry = ::readdir(proc.get())) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    const std::string stat = korvo_testing::read_file(fmt::format("/proc/{}/stat", pid));
    const std::size_t close = stat.rfind(')');
    int parent = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) != 1 || parent != ::getpid()) {
      continue;
    }
    const std::string cmdline = korvo_testing::read_file(fmt::format("/proc/{}/cmdline", pid));
    if (cmdline.find(std::string("\0-R\0", 4)) != std::string::npos) return pid;
  }
  return std::nullopt;
}

TEST(CtlTunnelsOverSshd, KorvoCtlOnTheMachineReachesTheWindowAndTheTunnelComesBackAfterSshDies) {
  auto sshd = korvo_testing::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  const korvo_testing::SshdServer& server = **sshd;
  StopAllAtEnd cleanup;
  korvo_testing::write_file(ssh_script().string() + ".new",
                            "#!/bin/sh\nexec " +
                                korvo_client::transport::quote(server.ssh_program().string()) +
                                " \"$@\"\n");
  fs::permissions(ssh_script().string() + ".new", fs::perms::owner_all);
  fs::rename(ssh_script().string() + ".new", ssh_script());

  korvo_testing::TempDir window;
  korvo::ctl::TestHost host(window.path() / "korvo.sock");
  ASSERT_EQ(host.error(), "");
  // What an agent on the machine runs: `korvo ctl` finds ~/.korvo/korvo-remote.sock by itself.
  const std::string ping = korvo_client::transport::quote(KORVO_PATH) + " ctl ping";
  auto ping_output = [&] {
    auto done = korvo_client::child_process::run(server.target().shell(ping));
    return done ? done->stdout_bytes + done->stderr_text() : done.error().message();
  };

  sync({{"box", server.target()}}, window.path() / "korvo.sock");
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); })) << state("box")->reason;
  EXPECT_TRUE(fs::is_socket(server.home() / ".korvo/korvo-remote.sock"));
  EXPECT_EQ(ping_output(), "ok\n");

  const auto ssh = forward_child();
  ASSERT_TRUE(ssh.has_value());
  ::kill(*ssh, SIGKILL);
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Down); }));
  const auto down_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); }));
  // The first retry wait is 2 s; allow for the moment the Down state was seen.
  EXPECT_GE(std::chrono::steady_clock::now() - down_at, std::chrono::milliseconds(1500));
  EXPECT_EQ(ping_output(), "ok\n");

  stop_all();
  EXPECT_TRUE(eventually([&] { return !answers(server.home() / ".korvo/korvo-remote.sock"); }));
}

}  // namespace
}  // namespace korvo::gui::ctl_tunnel
