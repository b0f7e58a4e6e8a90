// korvo/gui/daemon_setup/daemon_installer_test.cpp — the real installer port: the installed version
// read from a stub daemon, and the set-up page's "Install Dasko" on it: the fixture release from
// the loopback server lands in ~/.local/bin/dasko, its outcome arrives on the daemon topic, and
// the installed version is read back.
#include "korvo/gui/daemon_setup/daemon_installer.h"

#include <gtest/gtest.h>

#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/updater/dasko_test_release.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_release.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using testing::RootWindow;
using testing::ShellFixture;
using updater::kTestDaskoAsset;
using updater::test_dasko_archive;
using updater::test_dasko_release;
using updater::write_stand_in;

// Runs the real installer port against local substitutes: a shell stub as the daemon for the
// version read, and a loopback server with the fixture archive for the install. Environment
// variables steer both, so they are set before the port is used. The second test clicks the set-up
// page's button and takes the worker's messages off the daemon topic itself, so the results are
// checked as sent and are not applied to the view by the test.
TEST(DaemonInstallerPort, TheEnginePortReadsTheInstalledVersionOrNone) {
  TempDir dir;
  {
    // The stub's line "dasko v1.4.2 (abc)" has to come back as 1.4.2, without the "v" and the
    // suffix.
    ScopedEnv env({{"DASKO_BIN",
                    write_stand_in(dir.path() / "dasko", "echo 'dasko v1.4.2 (abc)'").string()}});
    const auto installed = daemon_setup::updater_daemon_installer()->installed_version();
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->to_string(), "1.4.2");
  }
  // PATH and HOME both name the test's directory, so a daemon installed on the machine that runs
  // the test is not found through either.
  ScopedEnv none(
      {{"DASKO_BIN", std::nullopt}, {"PATH", dir.path().string()}, {"HOME", dir.path().string()}});
  std::filesystem::remove(dir.path() / "dasko");
  EXPECT_EQ(daemon_setup::updater_daemon_installer()->installed_version(), std::nullopt);
}

TEST(DaemonSetupPage, InstallDaskoInstallsThePinnedReleaseThroughTheEngine) {
  korvo_testing::TempDir dir;
  updater::TestHttpServer server;
  // Served under the asset's own name, because that is the path requested below
  // DASKO_UPDATE_RELEASE_BASE.
  server.serve(std::string(kTestDaskoAsset), korvo_testing::read_file(test_dasko_archive()));
  const fs::path home = dir.path() / "h";
  fs::create_directories(dir.path() / "tmp");
  // No daemon anywhere: DASKO_BIN unset and a PATH of system programs only (tar).
  korvo_testing::ScopedEnv env({{"no_proxy", "*"},
                                {"HOME", home.string()},
                                {"TMPDIR", (dir.path() / "tmp").string()},
                                {"DASKO_BIN", std::nullopt},
                                {"PATH", "/usr/bin:/bin"},
                                {"DASKO_UPDATE_RELEASE_BASE", server.url("")}});
  ShellFixture f(
      [](AppPorts& ports) { ports.daemon_installer = daemon_setup::updater_daemon_installer(); });
  RootWindow w(f, QSizeF(1200, 800));
  // Set by hand so that the redraw shows the set-up page, whose button the click needs.
  w.view->daemon_missing = true;
  w.redraw();

  w.window.click("korvo-install-dasko");
  // The click itself changes the state, before the worker has reported anything.
  EXPECT_EQ(w.view->daemon_setup.state, DaemonSetup::State::Installing);
  auto message = w.view->results->daemon.rx.recv_timeout(20s);
  ASSERT_TRUE(message) << "the install's outcome";
  const auto* updated = std::get_if<jobs::DaemonUpdated>(&*message);
  ASSERT_NE(updated, nullptr);
  const jobs::ActionOutcome* outcome = &updated->outcome;
  const fs::path installed = home / ".local/bin/dasko";
  EXPECT_FALSE(outcome->error) << outcome->text;
  EXPECT_EQ(outcome->text,
            "Installed Dasko 0.14.3 at " + installed.string() + ". Restart the daemon to load it.");
  // Equality with the fixture's binary shows that the archive was unpacked, not merely saved under
  // the daemon's name.
  EXPECT_EQ(korvo_testing::read_file(installed),
            korvo_testing::read_file(test_dasko_release() / "dasko"));
  // The asset is the one thing asked of the server; version and checksum come from the pin.
  EXPECT_EQ(server.requested(), std::vector<std::string>{std::string(kTestDaskoAsset)});

  // The version worker reads the daemon just installed.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_daemon_version(v, cx); });
  // Receiving into the same variable replaces the value that updated and outcome point into, so
  // neither may be read from here on until updated is fetched again.
  message = w.view->results->daemon.rx.recv_timeout(20s);
  ASSERT_TRUE(message) << "the version read";
  const auto* read = std::get_if<jobs::DaemonVersion>(&*message);
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(read->installed);
  EXPECT_EQ(read->installed->to_string(), "0.14.3");

  // A second install finds the pinned version in place.
  w.view->daemon_setup = DaemonSetup{};
  w.redraw();
  w.window.click("korvo-install-dasko");
  message = w.view->results->daemon.rx.recv_timeout(20s);
  ASSERT_TRUE(message);
  updated = std::get_if<jobs::DaemonUpdated>(&*message);
  ASSERT_NE(updated, nullptr);
  EXPECT_EQ(updated->outcome.text, "Dasko is already up to date.");
  // Still one request: the second install ended without a download.
  EXPECT_EQ(server.requested().size(), 1u);
}

}  // namespace
}  // namespace korvo::gui
