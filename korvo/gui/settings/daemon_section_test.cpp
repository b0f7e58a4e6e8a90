// korvo/gui/settings/daemon_section_test.cpp — ABOUT DASKO on a real window against a stub daemon:
// a check and an update through the real installer with the test pin and a download the loopback
// server paces, one job at a time even when the page is opened again meanwhile, and the restart's
// two clicks with a check between them.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/daemon_setup/daemon_installer.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/updater/dasko_test_release.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/scoped_env.h"
#include "testing/stub_dasko.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::SettingsPageWindow;
using updater::kTestDaskoAsset;
using updater::test_dasko_archive;

constexpr std::string_view kRestartWarning =
    "Restarting Dasko stops every pane in this session. Click Confirm Restart.";

std::size_t calls_of(const korvo_testing::StubDasko& dasko, std::string_view words) {
  const auto all = dasko.words();
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), words));
}

std::size_t gets_of(const updater::TestHttpServer& server, std::string_view path) {
  const auto all = server.requested();
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), path));
}

// The button's label is drawn in `muted` while a job runs.
bool muted(SettingsPageWindow& s, const std::string& button) {
  const korvo_ui::Style* label = s.w.style_of(button + "/label");
  return label != nullptr && label->text.color == style::to_hsla(s.w.view->theme.muted);
}

TEST(DaemonSection, OneCheckAndOneUpdateRunWhateverIsClickedOrOpenedMeanwhile) {
  korvo_testing::TempDir dir;
  updater::TestHttpServer server;
  server.serve_paced(std::string(kTestDaskoAsset), korvo_testing::read_file(test_dasko_archive()),
                     1500ms);
  server.serve("/latest.json", R"({"version": "0.14.3"})");
  korvo_testing::StubDasko dasko;
  dasko.answer("--version", {.out = "dasko 0.14.2\n"});
  fs::create_directories(dir.path() / "tmp");
  korvo_testing::ScopedEnv env({{"no_proxy", "*"},
                                {"HOME", (dir.path() / "h").string()},
                                {"TMPDIR", (dir.path() / "tmp").string()},
                                {"DASKO_UPDATE_RELEASE_BASE", server.url("")},
                                {"DASKO_UPDATE_MANIFEST", server.url("/latest.json")}});
  SettingsPageWindow s(
      [](AppPorts& ports) { ports.daemon_installer = daemon_setup::updater_daemon_installer(); });
  s.open();
  ASSERT_TRUE(s.tick_until([&] { return s.text("korvo-daemon-version") == "0.14.2"; }));
  const std::size_t reads = calls_of(dasko, "--version");

  s.click("korvo-check-daemon");
  EXPECT_TRUE(muted(s, "korvo-check-daemon"));
  EXPECT_EQ(s.text("korvo-daemon-message"), "Checking Dasko releases…");
  s.click("korvo-check-daemon");
  ASSERT_TRUE(s.tick_until([&] {
    return s.text("korvo-daemon-message") == "Dasko 0.14.3 is available (installed 0.14.2).";
  }));
  EXPECT_EQ(calls_of(dasko, "--version"), reads + 1) << "two quick clicks started one check";
  EXPECT_EQ(gets_of(server, "/latest.json"), 1u);
  EXPECT_EQ(s.text("korvo-daemon-available"), "0.14.3 available");
  EXPECT_FALSE(muted(s, "korvo-check-daemon"));

  s.click("korvo-update-daemon");
  EXPECT_EQ(s.text("korvo-daemon-message"), "Updating Dasko…");
  // The page opened again asks for the version while the download pauses; its answer must not
  // end the update's busy state.
  s.open();
  ASSERT_TRUE(s.tick_until([&] { return calls_of(dasko, "--version") == reads + 3; }));
  s.tick();
  EXPECT_TRUE(muted(s, "korvo-update-daemon"));
  EXPECT_TRUE(muted(s, "korvo-restart-daemon"));
  s.click("korvo-update-daemon");

  const std::string installed =
      "Installed Dasko 0.14.3 at " + dasko.path().string() + ". Restart the daemon to load it.";
  ASSERT_TRUE(s.tick_until([&] { return s.text("korvo-daemon-message") == installed; }))
      << s.text("korvo-daemon-message");
  EXPECT_FALSE(s.shows("korvo-update-daemon"));
  EXPECT_EQ(s.text("korvo-daemon-version"), "0.14.3");
  EXPECT_EQ(gets_of(server, kTestDaskoAsset), 1u) << "the second Update click fetched nothing";
}

TEST(DaemonSection, RestartAsksFirstAndACheckBetweenEndsTheQuestion) {
  korvo_testing::StubDasko dasko;
  SettingsPageWindow s;
  s.w.view->session_name = "S";
  s.open();
  s.click("korvo-restart-daemon");
  EXPECT_EQ(s.text("korvo-daemon-message"), kRestartWarning);
  EXPECT_EQ(s.text("korvo-restart-daemon"), "Confirm Restart");
  EXPECT_EQ(calls_of(dasko, "--session S server restart"), 0u);

  // The check is not held back by the question, and its answer ends it.
  s.click("korvo-check-daemon");
  EXPECT_EQ(s.text("korvo-restart-daemon"), "Confirm Restart");
  ASSERT_TRUE(s.tick_until([&] { return s.text("korvo-restart-daemon") == "Restart Dasko"; }));
  EXPECT_EQ(s.text("korvo-daemon-message"), "could not check Dasko: not available in this build");

  s.click("korvo-restart-daemon");
  s.click("korvo-restart-daemon");
  EXPECT_EQ(s.text("korvo-daemon-message"), "Restarting Dasko…");
  EXPECT_TRUE(muted(s, "korvo-check-daemon"));
  ASSERT_TRUE(s.tick_until([&] { return calls_of(dasko, "--session S server restart") == 1; }));
}

}  // namespace
}  // namespace korvo::gui
