/*
 * Drives CtlTunnel against a scripted ssh in a temporary folder, so a tunnel's opening, refusal,
 * time-out and end can each be provoked on demand. A StandIn has to exist before the tunnel
 * starts, because it points DASKO_SSH at its script. The pids from forwards() then show whether a
 * forward was launched, and ends_within shows whether its process is gone. Expected failures go
 * through quick_start, which passes its own short limits.
 */
#include "korvo_client/tunnel.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "testing/scoped_env.h"
#include "testing/stand_in_ssh.h"
#include "testing/temp_dir.h"

namespace korvo_client::tunnel {
namespace {

namespace fs = std::filesystem;
using korvo_testing::StandInSsh;
using Forward = StandInSsh::Forward;

const transport::SshTarget kTarget{"box", "/opt/dasko", std::nullopt};

// One folder with the stand-in ssh in it, chosen through DASKO_SSH for the test's length.
class StandIn {
 public:
  // `options` is a copy: the caller picks the behaviour, and the two path fields are overwritten
  // here.
  explicit StandIn(StandInSsh options) {
    options.fake_ssh = FAKE_SSH_PATH;
    options.work = dir_.path();
    korvo_testing::write_stand_in_ssh(dir_.path() / "ssh", options);
    env_.set("DASKO_SSH", (dir_.path() / "ssh").string());
  }
  fs::path path() const { return dir_.path(); }
  fs::path remote_socket() const { return dir_.path() / "home/.korvo/korvo-remote.sock"; }
  std::vector<pid_t> forwards() const { return korvo_testing::stand_in_forwards(dir_.path()); }

 private:
  // Declared before env_ and so destroyed after it: the folder outlives the DASKO_SSH setting that
  // points into it.
  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_{};
};

bool ends_within(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Signal 0 delivers nothing and only asks whether the pid exists. A zombie still exists, so
    // ESRCH means the process has been reaped as well as ended.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Long enough for a loaded machine to run the stand-in's shells, short enough to wait out.
std::expected<CtlTunnel, std::string> quick_start(const fs::path& local) {
  return internal::start(kTarget, local, std::chrono::seconds(4), std::chrono::milliseconds(50));
}

TEST(CtlTunnel, OpensOnceTheRemoteSocketExistsAndEndsWhenKilledFromAnotherThread) {
  StandIn stand_in({.forward = Forward::Serve});
  // A leftover socket from an earlier run is removed before the new forward starts.
  korvo_testing::write_file(stand_in.remote_socket(), "stale");

  auto tunnel = CtlTunnel::start(kTarget, stand_in.path() / "korvo.sock");
  ASSERT_TRUE(tunnel.has_value()) << tunnel.error();
  // The stale file was written at this very path, so its absence shows that the start removed it.
  EXPECT_FALSE(fs::exists(stand_in.remote_socket()));
  EXPECT_EQ(korvo_testing::file_mode(stand_in.path() / "home/.korvo"), 0700);
  ASSERT_EQ(stand_in.forwards().size(), 1u);

  // Taken before wait_exit consumes the tunnel; the killer stays usable on its own afterwards.
  const CtlKiller killer = tunnel->killer();
  std::thread stopper([killer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    killer.kill();
  });
  // Not an ASSERT: returning early here would destroy `stopper` while still joinable, which
  // terminates the whole program.
  EXPECT_EQ(std::move(*tunnel).wait_exit(), "ssh exited (signal: 9 (SIGKILL))");
  stopper.join();
  killer.kill();  // after the reap: no signal to a pid that may belong to someone else now
}

TEST(CtlTunnel, StartFailsWithAReadyToShowText) {
  // The first three cases fail while the host is being prepared, so no forward may be launched;
  // the last two fail in the forward itself. A refusal with words is reported in those words, a
  // silent one by its exit status, here 3.
  const struct {
    const char* name;
    StandInSsh ssh;
    std::string error;
    bool forward_started;
  } kCases[] = {
      {"no home", {.home = ""}, "the host did not say where its home is", false},
      {"relative home", {.home = "somewhere"}, "the host did not say where its home is", false},
      {"silent prepare failure",
       {.shell_fails_quietly = true},
       "couldn't prepare ~/.korvo on the host",
       false},
      {"loud refusal",
       {.forward = Forward::FailLoud},
       std::string(korvo_testing::kStandInRefusal),
       true},
      {"silent refusal", {.forward = Forward::FailQuiet}, "ssh exited (exit status: 3)", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so the count of forwards below starts from zero.
    StandIn stand_in(c.ssh);
    auto tunnel = quick_start(stand_in.path() / "korvo.sock");
    ASSERT_FALSE(tunnel.has_value());
    EXPECT_EQ(tunnel.error(), c.error);
    EXPECT_EQ(stand_in.forwards().size(), c.forward_started ? 1u : 0u);
  }
}

TEST(CtlTunnel, StartFailsBeforeAnyForwardWhenTheLocalPathHoldsAColonOrSshIsMissing) {
  StandIn stand_in({.forward = Forward::Serve});
  // ssh separates the parts of a forward with colons, so a path holding one would be split in the
  // wrong place.
  const fs::path colon = stand_in.path() / "a:b.sock";
  auto tunnel = quick_start(colon);
  ASSERT_FALSE(tunnel.has_value());
  EXPECT_EQ(tunnel.error(), "a socket path with a colon cannot be forwarded: " +
                                stand_in.remote_socket().string() + " / " + colon.string());
  EXPECT_TRUE(stand_in.forwards().empty());

  // Overrides the StandIn's setting with a path where no file was created, hence error 2 (ENOENT)
  // below.
  korvo_testing::ScopedEnv missing({{"DASKO_SSH", (stand_in.path() / "no-ssh").string()}});
  tunnel = quick_start(stand_in.path() / "korvo.sock");
  ASSERT_FALSE(tunnel.has_value());
  EXPECT_EQ(tunnel.error(), "couldn't run ssh: No such file or directory (os error 2)");
}

TEST(CtlTunnel, ForwardThatNeverOpensIsKilledAtTheTimeOut) {
  StandIn stand_in({.forward = Forward::Hold});
  auto tunnel = quick_start(stand_in.path() / "korvo.sock");
  ASSERT_FALSE(tunnel.has_value());
  EXPECT_EQ(tunnel.error(), "timed out waiting for the tunnel to open");
  ASSERT_EQ(stand_in.forwards().size(), 1u);
  // The failed start handed back no tunnel to kill, so start itself has to end the process it
  // launched.
  EXPECT_TRUE(ends_within(stand_in.forwards()[0], std::chrono::seconds(10)));
}

TEST(CtlTunnel, DroppingATunnelThatWasNotWaitedForKillsItsSsh) {
  StandIn stand_in({.forward = Forward::Serve});
  {
    auto tunnel = CtlTunnel::start(kTarget, stand_in.path() / "korvo.sock");
    ASSERT_TRUE(tunnel.has_value()) << tunnel.error();
  }
  // The tunnel's scope has ended without kill() or wait_exit(), leaving its destructor to stop
  // ssh; `stand_in` lives on, so the pid can still be looked up.
  ASSERT_EQ(stand_in.forwards().size(), 1u);
  EXPECT_TRUE(ends_within(stand_in.forwards()[0], std::chrono::seconds(10)));
}

}  // namespace
}  // namespace korvo_client::tunnel
