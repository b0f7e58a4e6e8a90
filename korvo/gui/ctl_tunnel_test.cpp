// The control tunnels over the stand-in ssh: retry waits, one tunnel per machine brought back
// after it ends, restarts and stops, and failed starts (over a real sshd: ctl_tunnel_sshd_test.cpp).
#include "korvo/gui/ctl_tunnel.h"

#include <signal.h>

#include <cerrno>
#include <chrono>

#include <gtest/gtest.h>

#include "korvo/gui/ctl_tunnel_test_support.h"
#include "testing/stand_in_ssh.h"
#include "testing/temp_dir.h"

namespace korvo::gui::ctl_tunnel {
namespace {

using korvo_client::transport::SshTarget;
using Kind = TunnelState::Kind;
using Forward = korvo_testing::StandInSsh::Forward;
using testing::eventually;
using testing::is_in;
using testing::StopAllAtEnd;
using testing::use_stand_in;

const SshTarget kTarget{"box", "/opt/dasko", std::nullopt};

// Signal 0 delivers nothing and only asks whether the pid exists. ESRCH is required because EPERM
// would mean a living process of another user. A killed child still exists until its parent has
// waited for it, so this also waits for the reaping.
bool has_ended(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(CtlTunnels, RetryWaitsGrowWithConsecutiveFailedStarts) {
  // Index 4 is the last of the five waits; 5 and 40 have no entry of their own and stay at 60 s.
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

  // Read only once the tunnel is Up, so that the change from Connecting to Up cannot be mistaken
  // for an effect of the second sync().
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
  // The killed forward stays in the list, so 2 means one restart and no more.
  EXPECT_EQ(korvo_testing::stand_in_forwards(work.path()).size(), 2u);
}

TEST(CtlTunnels, ChangedTargetRestartsAtOnceAndARemovedMachineIsStoppedAtOnce) {
  StopAllAtEnd cleanup;
  korvo_testing::TempDir work;
  use_stand_in(work.path(), Forward::Serve);
  sync({{"box", kTarget}}, work.path() / "korvo.sock");
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); }));

  // The machine id stays the same and only the session differs, which is enough to count as a
  // changed target.
  SshTarget moved = kTarget;
  moved.session = "work";
  sync({{"box", moved}}, work.path() / "korvo.sock");
  // No wait here: sync() has replaced the old Up state by the time it returns.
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
  // The state goes at once, although the tunnel's thread is still busy with its start.
  EXPECT_EQ(state("box"), std::nullopt);

  // Now the start succeeds, after the stop found no tunnel to kill.
  korvo_testing::write_file(work.path() / "opened", "");
  const pid_t forward = korvo_testing::stand_in_forwards(work.path()).at(0);
  EXPECT_TRUE(eventually([&] { return has_ended(forward); }));
  // The late success must not bring the removed machine's state back.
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

}  // namespace
}  // namespace korvo::gui::ctl_tunnel
