// korvo/gui/window/session/daemon_workers_test.cpp — the daemon's jobs as the window starts them:
// the server restart's command line and its outcome on the daemon topic, the automatic update's
// warnings, and a session stop on the session-commands topic.
#include "korvo/gui/window/session/daemon_workers.h"

#include <gtest/gtest.h>

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/daemon_installer_port.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using testing::RootWindow;
using testing::ShellFixture;
using updater::write_stand_in;

TEST(DaemonWorkers, RestartRunsTheServerRestartAndReportsOnTheDaemonTopic) {
  TempDir dir;
  // With DASKO_SESSION set to "other" here, the echoed line would end in "|other" if the command
  // let the inherited value through.
  ScopedEnv env(
      {{"DASKO_BIN",
        write_stand_in(dir.path() / "dasko", "echo \"$*|$DASKO_HOME|$DASKO_SESSION\"").string()},
       {"DASKO_SESSION", "other"}});
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->daemon_home = "/h";
  w.view->session_name = "work";
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { spawn_daemon_restart(v, cx); });
  // The starter sets this state itself before it returns, so the check needs no wait for the
  // worker.
  EXPECT_EQ(w.view->daemon_status.restart.state, DaemonRestart::State::Restarting);
  // The time limit turns a lost message into a failed assertion instead of a test that hangs.
  auto message = w.view->results->daemon.rx.recv_timeout(20s);
  ASSERT_TRUE(message);
  const auto& done = std::get<jobs::DaemonCommandDone>(*message).outcome;
  EXPECT_FALSE(done.error);
  // The first field is the argument list, the second is daemon_home, and the third is empty
  // because DASKO_SESSION was removed. The newline that echo adds has been trimmed.
  EXPECT_EQ(done.text, "--session work server restart|/h|");
}

// A daemon that is older than the pin; the install fails or succeeds as told.
class FixedInstaller final : public DaemonInstaller {
 public:
  explicit FixedInstaller(bool install_fails) : install_fails_(install_fails) {}
  std::optional<updater::Version> installed_version() override {
    // Below the 1.4.2 that check offers and pinned_version names, so there is an update to
    // install.
    return updater::parse_version("1.0.0");
  }
  // Offers the same release whatever installed version it is given.
  std::expected<std::optional<updater::Release>, std::string> check(
      const std::optional<updater::Version>&) override {
    updater::Release release;
    release.version = *updater::parse_version("1.4.2");
    return release;
  }
  std::optional<updater::Version> latest_version() override { return std::nullopt; }
  std::expected<std::filesystem::path, std::string> install(const updater::Release&) override {
    // This text must reach the log; the test below searches for it.
    if (install_fails_) return std::unexpected(std::string("checksum mismatch"));
    // Only a path is returned; no file is written there.
    return std::filesystem::path("/b/dasko");
  }
  std::expected<updater::Version, std::string> pinned_version() override {
    return *updater::parse_version("1.4.2");
  }

 private:
  bool install_fails_;
};

// Runs the same update with a failing and then a working installer, and compares both the outcome
// on the topic and the log.
TEST(DaemonWorkers, TheAutomaticUpdateWarnsOncePerFailureAndNotOnSuccess) {
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails);
    // Made inside the loop, so the warnings of the failing pass are not counted in the succeeding
    // one.
    korvo_testing::CapturedLog log(spdlog::level::debug);
    ShellFixture f(
        [&](AppPorts& ports) { ports.daemon_installer = std::make_shared<FixedInstaller>(fails); });
    RootWindow w(f, QSizeF(1200, 800));
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_daemon_update(v, cx); });
    auto message = w.view->results->daemon.rx.recv_timeout(20s);
    ASSERT_TRUE(message);
    const auto& done = std::get<jobs::DaemonUpdated>(*message).outcome;
    EXPECT_EQ(done.error, fails);
    // An exact count also catches a warning logged twice. It is read right after the message
    // arrives, so it relies on the job logging before it sends its outcome.
    EXPECT_EQ(log.count("installing Dasko failed"), fails ? 1u : 0u) << log.text();
    EXPECT_EQ(log.count("checksum mismatch"), fails ? 1u : 0u) << log.text();
  }
}

// Starts one command with a bad name and one with a good name, then sorts the answers by type
// instead of by arrival.
TEST(DaemonWorkers, SessionStopReportsOnTheSessionCommandsTopic) {
  TempDir dir;
  ScopedEnv env({{"DASKO_BIN", write_stand_in(dir.path() / "dasko", "exit 0").string()}});
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    spawn_session_command(v, cx, "../x", false);
    // The last argument asks for a delete, which the answer must carry back in its `deleted` flag.
    spawn_session_command(v, cx, "work", true);
  });
  std::vector<jobs::SessionCommandMessage> got;
  for (int i = 0; i < 2; ++i) {
    auto message = w.view->results->session_commands.rx.recv_timeout(20s);
    ASSERT_TRUE(message);
    got.push_back(std::move(*message));
  }
  // The two workers may finish in either order.
  int failed = 0, deleted = 0;
  for (const auto& m : got) {
    if (const auto* f = std::get_if<jobs::SessionCommandFailed>(&m)) {
      ++failed;
      EXPECT_EQ(f->text, "invalid session name: ../x");
    } else if (const auto* s = std::get_if<jobs::SessionStopped>(&m)) {
      // Adds 1 only when the flag is set and the name matches, so a plain stop of "work" would
      // leave the count at 0.
      deleted += s->deleted && s->session == "work";
    }
  }
  // Two messages were received, so one failure and one delete account for both.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(deleted, 1);
}

}  // namespace
}  // namespace korvo::gui
