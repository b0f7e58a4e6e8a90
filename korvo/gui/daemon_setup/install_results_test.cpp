// korvo/gui/daemon_setup/install_results_test.cpp — machine install results in the event pump: the
// outcome's text as a toast or, with Settings open, as the page's notice; and the shared machine
// revision that makes every window read the list again.
#include <gtest/gtest.h>

#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

using machines::MachineActionResult;
using testing::has_toast;
using testing::ShellFixture;

// Puts the result on the window's own channel; it takes effect only when a later tick reads that
// channel.
void post_install(KorvoView& v, MachineActionResult result) {
  v.results->machines.tx.send(jobs::MachinesMessage(std::move(result)));
}

TEST(InstallResults, TheTextIsAToastOrWithSettingsOpenTheNotice) {
  ShellFixture f;
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context&) {
    // Set beforehand so that the test can see the result clear it. Settings is still closed here,
    // so the text has to come out as a toast.
    v.pages.get<settings_page::SettingsWindow>().pending_install = "build";
    post_install(v, MachineActionResult{MachineActionResult::Done{"Installed `build`."}});
  });
  f.tick(view);
  EXPECT_EQ(f.recording->machine_actions_done, 1);
  EXPECT_FALSE(view->pages.get<settings_page::SettingsWindow>().pending_install);
  EXPECT_TRUE(has_toast(*view, "Installed `build`."));
  EXPECT_FALSE(view->pages.get<settings_page::SettingsWindow>().notice);

  view.update([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<settings_page::SettingsWindow>().open = true;
    // The empty failure text makes the pump fall back to "The command failed.", which with
    // Settings open must reach the notice and not a toast.
    post_install(v, MachineActionResult{MachineActionResult::Failed{""}});
  });
  f.tick(view);
  EXPECT_EQ(view->pages.get<settings_page::SettingsWindow>().notice, "The command failed.");
  EXPECT_FALSE(has_toast(*view, "The command failed."));
}

TEST(InstallResults, TwoResultsInOneTickMakeTheOtherWindowReadTheListOnce) {
  ShellFixture f;
  auto first = f.open_window();
  auto second = f.open_window();
  // Both windows tick once before the revision is noted, so work left from opening them does not
  // count as a change.
  f.tick(first);
  f.tick(second);
  const auto seen = second->machine_revision;
  first.update([](KorvoView& v, korvo_ui::Context&) {
    post_install(v, MachineActionResult{MachineActionResult::Done{"one"}});
    post_install(v, MachineActionResult{MachineActionResult::Done{"two"}});
  });
  f.tick(first);
  // Drops the second window's own refresh flag, so that what follows comes from the shared
  // revision and not from that flag.
  second.update([](KorvoView& v, korvo_ui::Context&) { v.machine_refresh_now = false; });
  f.tick(second);
  // Asks only for a different revision, not for a step of one, since two results were posted.
  EXPECT_NE(second->machine_revision, seen) << "the second window saw the change";
  const auto after = second->machine_revision;
  // Nothing was posted since the last tick, so a revision that moves again would mean a repeated
  // read.
  f.tick(second);
  EXPECT_EQ(second->machine_revision, after) << "and reads the list for it only once";
}

}  // namespace
}  // namespace korvo::gui
