// korvo/gui/automations/automations_view_test.cpp — the automations page inside a window: its
// detail loads, runs, pauses and enables against a stand-in daemon on the window's own request
// socket, its keys through the window's handler, and its closing with the window's other pages.
#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/automations/page_state.h"

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/automations/automations_window_state.h"
#include "korvo/gui/automations/automations_window_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using automations::AutomationRow;
using automations::DetailError;
using automations::DetailLoading;
using testing::AutomationsWindow;
using testing::RootWindow;
using testing::ShellFixture;

// An error counts as settled too, so a test that needs the loaded detail must still check which
// alternative it got. An empty slot does not count.
bool detail_settled(const automations::AutomationsPage& p) {
  return p.detail && !std::holds_alternative<DetailLoading>(*p.detail);
}

// Pressing j twice in a row leaves b's request under way while the page already waits for a, which
// is the case the dropped answer needs.
TEST(AutomationsView, SelectionLoadsTheDetailOnceAndItsToggleFollowsIt) {
  AutomationsWindow w;
  w.key("j");  // the first row in list order: b (failed) before a (scheduled)
  EXPECT_EQ(w.page().selected, "b");
  w.key("j");
  EXPECT_EQ(w.page().selected, "a");
  EXPECT_EQ(w.page().detail_id, "a");
  w.tick_until(detail_settled);
  // a may settle before b's answer is in. The pause gives b time to arrive, and the second
  // tick_until runs at least one more tick to deliver it, because it ticks before it tests the
  // condition.
  std::this_thread::sleep_for(50ms);
  w.tick_until(detail_settled);
  EXPECT_EQ(w.page().detail_id, "a");
  ASSERT_TRUE(std::holds_alternative<automations::AutomationDetail>(*w.page().detail))
      << "b's late answer is dropped";
  EXPECT_EQ(w.daemon.count("automation.get"), 2u) << "once per selection";
  w.key("j");
  EXPECT_EQ(w.daemon.count("automation.get"), 2u) << "j on the last row stays";

  // The loaded detail says paused, the row says enabled: p enables.
  w.key("p");
  EXPECT_EQ(w.page().action_message, "Enabling Nightly…");
  w.tick_until([](const auto& p) { return p.action_message == "Enabled Nightly"; });
  EXPECT_EQ(w.daemon.count("automation.enable"), 1u);
  EXPECT_TRUE(w.view->toasts.entries().empty()) << "the footer is the only feedback";
  w.tick_until(detail_settled);
  EXPECT_EQ(w.daemon.count("automation.get"), 3u) << "the outcome reloads the open detail";
}

// Row a has a name and row b an empty one, so the two actions cover both forms of the message:
// "Nightly" and the bare id "b". Neither automation is selected, which shows that an action needs
// no open panel.
TEST(AutomationsView, RunNowUsesTheNameElseTheId) {
  AutomationsWindow w;
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    automations::automation_action(v, cx, "a", true, false);
  });
  EXPECT_EQ(w.page().action_message, "Requesting a run of Nightly…");
  w.tick_until([](const auto& p) { return p.action_message == "Run requested for Nightly"; });
  EXPECT_FALSE(w.page().selected) << "a run does not select";
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    automations::automation_action(v, cx, "b", false, false);
  });
  EXPECT_EQ(w.page().action_message, "Pausing b…");
  w.tick_until([](const auto& p) { return p.action_message == "Paused b"; });
  const auto log = w.daemon.log();
  // The logged parameters hold the id alone; the name is used only for the footer text.
  EXPECT_NE(std::find(log.begin(), log.end(), R"(automation.run {"id":"a"})"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), R"(automation.disable {"id":"b"})"), log.end());
  EXPECT_TRUE(w.view->toasts.entries().empty());
}

TEST(AutomationsView, WithoutATargetTheDetailCannotReachTheDaemon) {
  AutomationsWindow w;
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    // The endpoint is changed to one with no control target. The page's machine key is changed
    // along with it, otherwise the next tick would see a different machine and drop the rows.
    v.endpoint = "unsaved-machine";
    v.pages.get<automations::AutomationsPage>().machine_key =
        endpoint_key(v.endpoint);  // no switch: the rows stay
    automations::select_automation(v, cx, "a");
  });
  w.tick_until(detail_settled);
  EXPECT_EQ(std::get<DetailError>(*w.page().detail).text, "Could not reach the daemon");
  // The daemon is still listening on the window's socket, so a count of 0 shows that the job
  // failed without falling back to it.
  EXPECT_EQ(w.daemon.count("automation.get"), 0u);
}

TEST(AutomationsView, ARefusedThreadPutsTheDetailSlotBack) {
  AutomationsWindow w;
  {
    // The inner scope limits the refusal to the selection itself, so the checks below and the
    // window's teardown run with threads allowed again.
    jobs::RefuseThreadsForTesting refuse;
    w.run([](KorvoView& v, korvo_ui::Context& cx) { automations::select_automation(v, cx, "a"); });
  }
  EXPECT_EQ(w.page().selected, "a");
  // The selection stays while the awaited id and the detail are emptied, so the page is not left
  // waiting for an answer that no job will send.
  EXPECT_FALSE(w.page().detail_id);
  EXPECT_FALSE(w.page().detail);
  ASSERT_EQ(w.view->toasts.entries().size(), 1u);
}

TEST(AutomationsView, RefreshReloadsTheDetailAndBringsTheHintBack) {
  AutomationsWindow w;
  w.run([](KorvoView& v, korvo_ui::Context& cx) { automations::select_automation(v, cx, "a"); });
  w.tick_until(detail_settled);
  // Both values are set by hand so that the refresh has something to clear.
  w.page().action_message = "Paused Nightly";
  w.page().last_refresh = std::chrono::steady_clock::now();
  w.key("r");
  EXPECT_TRUE(w.page().action_message.empty());
  // Checked before any tick, as the pump may ask for the list and set the time again.
  EXPECT_FALSE(w.page().last_refresh);
  w.tick_until(detail_settled);
  // One request came from the selection and one from the refresh.
  EXPECT_EQ(w.daemon.count("automation.get"), 2u);
}

// Each Escape undoes one layer: first the machine menu, then the selection, then the page itself.
// The checks between the presses make sure that no press takes two steps at once.
TEST(AutomationsView, EscapeStepsBackThenClosesAndReopeningKeepsTheRows) {
  AutomationsWindow w;
  w.run([](KorvoView& v, korvo_ui::Context& cx) { automations::select_automation(v, cx, "a"); });
  w.page().machine_menu_open = true;
  w.key("escape");
  EXPECT_FALSE(w.page().machine_menu_open);
  EXPECT_EQ(w.page().selected, "a");
  w.key("escape");
  EXPECT_FALSE(w.page().selected);
  EXPECT_TRUE(w.view->pages.get<automations::AutomationsWindow>().open);
  w.key("escape");
  EXPECT_FALSE(w.view->pages.get<automations::AutomationsWindow>().open);
  EXPECT_EQ(shown_page_id(*w.view), "");
  w.run([](KorvoView& v, korvo_ui::Context& cx) { automations::open_automations_page(v, cx); });
  EXPECT_EQ(shown_page_id(*w.view), "korvo-page-automations");
  ASSERT_TRUE(w.page().rows);
  EXPECT_EQ(w.page().rows->size(), 2u);

  // Another page's navigation resets the page as well.
  w.run([](KorvoView& v, korvo_ui::Context& cx) { automations::select_automation(v, cx, "b"); });
  // Gives the page a message as well as a selection, so that the checks after the navigation cover
  // both.
  w.page().action_message = "Run requested for b";
  w.run([](KorvoView& v, korvo_ui::Context&) { close_transient_ui(v); });
  EXPECT_FALSE(w.page().selected || w.page().detail_id || w.page().panel_id);
  EXPECT_TRUE(w.page().action_message.empty());
}

// Through the window's own tree and key dispatch: the router shows the page, a row click opens
// the panel, Run on another row leaves the selection, and the keys reach the page.
TEST(AutomationsView, TheRouterShowsThePageAndItsClicksAndKeysReachIt) {
  // Here the whole window is drawn and clicked, whereas the other tests call the page's functions
  // and key handler directly.
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 900));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    automations::open_automations_page(v, cx);
    v.pages.get<automations::AutomationsPage>().rows = std::vector{
        AutomationRow{.state = "scheduled", .id = "a", .name = "Nightly", .active = true},
        AutomationRow{.state = "failed", .id = "b", .name = "Backup", .active = true},
    };
  });
  // Bounds and clicks work on the last drawn tree, so the window has to be redrawn after the rows
  // are set and again after the selection opens the panel.
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-page-automations"));
  ASSERT_TRUE(w.window.bounds("korvo-automations-row-a"));
  w.window.click("korvo-automations-row-a");
  w.redraw();
  EXPECT_EQ(w.view->pages.get<automations::AutomationsPage>().selected, "a");
  EXPECT_TRUE(w.window.bounds("korvo-automations-side"));
  // The button lies inside row b, so this click would select b if it also reached the row.
  w.window.click("korvo-automations-run-b");
  EXPECT_EQ(w.view->pages.get<automations::AutomationsPage>().selected, "a");
  EXPECT_EQ(w.view->pages.get<automations::AutomationsPage>().action_message,
            "Requesting a run of Backup…");
  // k moves up from a to b: the failed row is listed before the scheduled one, although the rows
  // were given the other way round.
  w.window.key("k");
  EXPECT_EQ(w.view->pages.get<automations::AutomationsPage>().selected, "b");
  // This test has no AutomationsWindow, whose destructor does this wait, so it waits here for the
  // machine refresh to end, for at most 500 rounds of 5 ms, about 2.5 s.
  for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace
}  // namespace korvo::gui
