// korvo/gui/settings/pairing_card_test.cpp — the pairing card and the paired devices of REMOTE
// ACCESS on a real window whose remote access is a recorder: the code's copy rows, countdown and
// level box, and each device's name, level and date, the level segments, Unpair and what a fixed
// device list leaves.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_service.h"
#include "testing/captured_log.h"
#include "testing/stub_dasko.h"

namespace korvo::gui {
namespace {

using korvo_client::agent_service::AgentDevice;
using korvo_client::agent_service::AgentStatus;
using korvo_client::agent_service::Level;
using korvo_client::agent_service::NewCode;
using testing::SettingsPageWindow;
using Jobs = std::vector<std::string>;

// The test plays the service's part: it writes `pairing_code` and `minting` into the recorder's
// snapshot and ticks before it checks what is drawn. The clicks are judged by the job strings they
// leave in `access->jobs`.
TEST(PairingCard, CopiesCountsDownAndAsksForTheBoxsLevel) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  // Trace is the lowest level, so the zero counts at the end hold for every level. The capture
  // starts before the window exists and so spans both copies.
  korvo_testing::CapturedLog log(spdlog::level::trace);
  SettingsPageWindow s;
  const auto desktop = s.record_desktop();
  s.open();
  s.serve(testing::running_status());
  EXPECT_EQ(s.text("korvo-add-device"), "Add device");
  EXPECT_FALSE(s.shows("korvo-pairing-card"));
  s.click("korvo-add-device");
  // The level box starts clear, and a clear box asks for a control code.
  EXPECT_EQ(s.access->jobs, Jobs{"new_code control"});

  // An expiry of 1 is long past whenever the test runs, so the countdown text does not depend on
  // the clock: it stops at 0:00 and does not go negative.
  s.access->snapshot.pairing_code = NewCode{"K7P2-Q9", "korvo://pair/abc", 1, Level::Control};
  s.tick();
  ASSERT_TRUE(s.shows("korvo-pairing-card"));
  EXPECT_EQ(s.text("korvo-add-device"), "New code");
  EXPECT_EQ(s.text("korvo-pairing-expiry"), "Expires in 0:00") << "its expiry has passed";
  EXPECT_TRUE(s.text("korvo-pairing-text").contains("The device will be: Control."))
      << s.text("korvo-pairing-text");

  s.click("korvo-copy-code");
  EXPECT_EQ(s.text("korvo-settings-status"), "Copied code.");
  s.click("korvo-copy-link");
  EXPECT_EQ(s.text("korvo-settings-status"), "Copied link.");
  EXPECT_EQ(desktop->clipboard, (Jobs{"K7P2-Q9", "korvo://pair/abc"}));

  // Drops "new_code control", so the next comparisons list only what the box and the button ask
  // for from here on.
  s.access->jobs.clear();
  s.click("korvo-pairing-operate");
  EXPECT_EQ(s.access->jobs, Jobs{"new_code operate"}) << "the box asks for a code that matches it";
  // The button follows the box, now ticked, and not the level of the code on offer, which is still
  // Control. Hence a second "new_code operate".
  s.click("korvo-add-device");
  EXPECT_EQ(s.access->jobs, (Jobs{"new_code operate", "new_code operate"}));
  s.access->snapshot.minting = true;
  s.tick();
  EXPECT_EQ(s.text("korvo-add-device"), "Adding…");
  s.click("korvo-pairing-operate");
  EXPECT_EQ(s.access->jobs.size(), 2u) << "nothing while a code is being made";
  // The box was ticked before the ignored click, so true shows that the click did not flip it
  // either. Checking the job count alone would miss a box that no longer matches the code being
  // made.
  EXPECT_TRUE(s.w.view->pages.get<settings_page::SettingsWindow>().pairing_operate);

  s.access->snapshot.minting = false;
  s.tick();
  s.click("korvo-pairing-done");
  EXPECT_EQ(s.access->jobs.back(), "clear_code");
  s.tick();
  EXPECT_FALSE(s.shows("korvo-pairing-card"));
  // Done also clears the box, so the choice of the higher level does not carry over to the next
  // code.
  EXPECT_FALSE(s.w.view->pages.get<settings_page::SettingsWindow>().pairing_operate);
  EXPECT_EQ(log.count("K7P2-Q9"), 0u) << "the code is never logged";
  EXPECT_EQ(log.count("korvo://pair/abc"), 0u) << "nor its link";
}

TEST(PairedDevices, ByNameLevelAndWhatStrictLeaves) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  SettingsPageWindow s;
  s.open();
  AgentStatus status = testing::running_status();
  s.serve(status);
  EXPECT_TRUE(s.text("korvo-paired-devices").contains("No devices yet. Add one to get a code."));

  // The devices cover the fallbacks. Without a name the row uses at most eight characters of the
  // id: "abcdefghijkl" gives "Device abcdefgh", while "abc" is shown whole. A pairing time of 0
  // means no date is drawn.
  status.devices = {AgentDevice{"abcdefghijkl", "", 0, Level::Operate},
                    AgentDevice{"abc", "", 0, Level::View},
                    AgentDevice{"p1", "Pixel", 1763158380, Level::Control}};
  s.serve(status);
  const struct {
    const char* name;
    const char* level;
  } kRows[] = {
      {"Device abcdefgh", "Can start work"}, {"Device abc", "View only"}, {"Pixel", "Control"}};
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.text(fmt::format("korvo-device-name-{}", i)), kRows[i].name);
    EXPECT_EQ(s.text(fmt::format("korvo-device-level-{}", i)), kRows[i].level);
  }
  EXPECT_EQ(s.w.style_of("korvo-device-level-0")->text.color,
            style::to_hsla(s.w.view->theme.alert));
  EXPECT_TRUE(s.text("korvo-device-2").contains("· Paired Nov 14"));
  EXPECT_FALSE(s.text("korvo-device-0").contains("Paired"));
  EXPECT_TRUE(s.shows("korvo-devices-note"));

  // Only lower levels act; Unpair acts at once.
  for (const char* segment :
       {"korvo-limit-1-View", "korvo-limit-1-Control", "korvo-limit-2-Operate",
        "korvo-limit-2-Control", "korvo-limit-0-View"}) {
    // Device 1 is at View and device 2 at Control, so the first four clicks name the current level
    // or a higher one and leave no job. Only the last, from Operate down to View on device 0,
    // gives "lower abcdefghijkl view".
    s.click(segment);
  }
  s.click("korvo-revoke-1");
  EXPECT_EQ(s.access->jobs, (Jobs{"lower abcdefghijkl view", "revoke abc"}));

  // Only `strict` differs from the status served before, so whatever disappears now is due to it.
  status.strict = true;
  s.serve(status);
  EXPECT_TRUE(s.shows("korvo-device-2")) << "the rows stay";
  for (const char* gone :
       {"korvo-add-device", "korvo-limit-0-View", "korvo-revoke-0", "korvo-devices-note"}) {
    EXPECT_FALSE(s.shows(gone)) << gone;
  }
}

}  // namespace
}  // namespace korvo::gui
