/*
 * Checks two results that show without a page server: a view build given an address that cannot be
 * loaded, and the default browser's name, which a background job looks up. The first test reads
 * the tab and a captured log after the call. The second puts its own script and desktop entry in a
 * temporary folder, then waits for the job before asking again.
 */
#include "korvo/gui/browser_web/tab_web_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "korvo/gui/browser_web/default_browser_name.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo_ui/app.h"
#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser_web {
namespace {

TEST(BuildWebView, AnAddressNoViewCanLoadLeavesTheTabEmptyAndUsedUp) {
  korvo_ui::App app;
  korvo_testing::CapturedLog log;
  browser::BrowserTab tab;
  tab.url.reset();
  build_web_view(tab, "http://[bad", app, WebViewSettings{});
  EXPECT_EQ(tab.view, nullptr);
  EXPECT_EQ(tab.location, "");
  EXPECT_EQ(log.count("browser: could not create the webview error="), 1u);
}

TEST(DefaultBrowserName, IsLookedUpOnceOnAWorkerAndKept) {
  korvo_testing::TempDir desk;
  korvo_testing::write_file(desk.path() / "bin/xdg-settings",
                            "#!/bin/sh\necho test-browser.desktop\n");
  ::chmod((desk.path() / "bin/xdg-settings").c_str(), 0755);
  korvo_testing::write_file(desk.path() / "data/applications/test-browser.desktop",
                            "[Desktop Entry]\nType=Application\nName=Test Browser\n");
  {
    // The temporary folder leads PATH, so its xdg-settings is found before an installed one. The
    // wait sits inside this scope so that the job ends while both variables still hold.
    korvo_testing::ScopedEnv env({{"PATH", (desk.path() / "bin").string() + ":/usr/bin:/bin"},
                                  {"XDG_DATA_HOME", (desk.path() / "data").string()}});
    EXPECT_EQ(default_browser_name(), std::nullopt) << "the worker has only started";
    ASSERT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(30)));
  }
  // The environment is restored by now, so this is the finished job's answer.
  EXPECT_EQ(default_browser_name(), "Test Browser");
  // Kept: the desktop is not asked again.
  std::filesystem::remove(desk.path() / "bin/xdg-settings");
  EXPECT_EQ(default_browser_name(), "Test Browser");
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(1)));
}

}  // namespace
}  // namespace korvo::gui::browser_web
