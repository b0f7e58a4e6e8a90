// korvo/gui/daemon_setup/daemon_results_test.cpp — what the daemon's results do to the window: the
// end of an install or restart connects at once, checks and replies become the status line and end
// a pending restart confirmation, a version read records only the version, and the set-up page's
// "Installing Dasko…" ends.
#include "korvo/gui/daemon_setup/daemon_results.h"

#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/updater/dasko_pin.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;
using testing::RootWindow;
using testing::ShellFixture;

// The window's own machine refresh reads the environment, which the next test's fixture sets:
// it ends before the test does.
void let_refresh_end(const korvo_ui::Entity<KorvoView>& view) {
  // At most 500 rounds with 5 ms of sleep, about 2.5 s in all; after that the helper returns even
  // if the refresh is still in flight. The ticks are needed because the window takes in finished
  // work there.
  for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
    view.update([](KorvoView& v, korvo_ui::Context& cx) { return window_tick(v, cx); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Runs the daemon step alone, without the rest of window_tick(), so that what a test sees next
// comes from the message it posted. The result tells whether anything was waiting.
bool pump(const korvo_ui::Entity<KorvoView>& view) {
  return view.update([](KorvoView& v, korvo_ui::Context& cx) {
    return daemon_setup::apply_daemon_results(v, cx);
  });
}

// Queues a message as a worker would. The result of the send is dropped, since a message that was
// not queued shows up as a pump() that returns false.
void post(KorvoView& v, jobs::DaemonMessage message) {
  (void)v.results->daemon.tx.try_send(std::move(message));
}

// Goes through three stages: a failed first connect that leaves a back-off, a finished restart
// that clears it and connects, and the attach that puts the restart state back to its default.
TEST(DaemonRestart, DoneConnectsAtOnceAndEndsWhenAttached) {
  AttachFixture f;
  auto view = f.open_window();  // no daemon yet: the first connect fails and backs off
  // The first attempt has to be over, or local_connecting() would be true already and prove
  // nothing after the pump.
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return !v.local_connecting(); }));
  ASSERT_TRUE(view->local_retry_at.has_value());
  // Started only now, so that the first connect had nothing to reach and the one after the restart
  // succeeds.
  f.start_server("default");

  view->daemon_status.restart.state = DaemonRestart::State::Restarting;
  view->daemon_status.line = "Dasko is up to date (0.14.2).";
  post(*view, jobs::DaemonCommandDone{{false, "Done."}});
  EXPECT_TRUE(pump(view));
  EXPECT_EQ(restart_label(view->daemon_status.restart), "Waiting for Dasko");
  EXPECT_TRUE(view->local_connecting()) << "the connect starts in the same step";
  EXPECT_FALSE(view->local_retry_at.has_value()) << "no back-off is waited for";

  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  // The pump leaves the restart at Waiting; it is the attach that ends it.
  EXPECT_EQ(view->daemon_status.restart, DaemonRestart{});
  EXPECT_EQ(view->daemon_status.line, "Done.") << "the restart's text, not the line before it";
  EXPECT_FALSE(pump(view)) << "nothing more arrived";
  let_refresh_end(view);
}

TEST(DaemonRestart, FailureStaysAsItsTextAndConnectsNothing) {
  AttachFixture f;
  auto view = f.open_window();
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return !v.local_connecting(); }));
  // Kept for comparison: a failed outcome leaves daemon_changed() before the back-off is cleared
  // and the connect is spawned, so the time already due has to survive.
  const auto due = view->local_retry_at;
  post(*view, jobs::DaemonUpdated{{true, "download failed"}});
  EXPECT_TRUE(pump(view));
  EXPECT_EQ(restart_label(view->daemon_status.restart), "download failed");
  EXPECT_FALSE(view->local_connecting());
  EXPECT_EQ(view->local_retry_at, due);
  let_refresh_end(view);
}

// The page asks for the version each time it opens, which may be while an update installs: the
// read must not end the update's busy state (a second Update would race the installer), nor
// rewrite its line or forget the release it found.
TEST(DaemonResults, AVersionReadMidUpdateRecordsOnlyTheVersion) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  const auto pin = updater::pinned_daemon_version();
  ASSERT_TRUE(pin);
  DaemonStatus& status = w.view->daemon_status;
  status.checking_latest = true;
  status.restart_confirm = true;
  status.line = "Updating Dasko…";
  // A version that the posted reads do not carry, so finding it afterwards shows that the field
  // was left alone.
  status.latest = *updater::parse_version("9.9.9");
  // The order matters: the first read records the pin's version, and the second, which carries
  // none, must not erase it.
  for (const auto& read : {std::optional(pin->version), std::optional<updater::Version>()}) {
    post(*w.view, jobs::DaemonVersion{read});
    EXPECT_TRUE(pump(w.view));
    EXPECT_EQ(status.installed, pin->version) << "an unreadable version keeps the one read before";
    EXPECT_TRUE(status.checking_latest);
    EXPECT_TRUE(status.restart_confirm);
    EXPECT_EQ(status.line, "Updating Dasko…");
    EXPECT_EQ(status.latest, updater::parse_version("9.9.9"));
  }
  let_refresh_end(w.view);
}

TEST(DaemonResults, ChecksAndRepliesBecomeTheLineAndEndARestartConfirmation) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  const auto v1 = *updater::parse_version("1.0.0");
  updater::Release release;
  release.version = *updater::parse_version("1.4.2");
  // The rows share one window and build on each other. The first check finds 1.4.2, the failed
  // check keeps it as the latest, the install clears it, and the error in the last row leaves it
  // empty.
  const struct {
    jobs::DaemonMessage message;
    std::string line;
    std::optional<updater::Version> latest;
  } kReplies[] = {
      {jobs::ReleaseCheck{v1, std::optional<updater::Release>(release), std::nullopt},
       "Dasko 1.4.2 is available (installed 1.0.0).", release.version},
      {jobs::ReleaseCheck{v1, std::unexpected(std::string("offline")), std::nullopt},
       "could not check Dasko: offline", release.version},
      {jobs::DaemonInstalled{release, "/b/dasko"},
       "Installed Dasko 1.4.2 at /b/dasko. Restart the daemon to load it.", std::nullopt},
      {jobs::ActionOutcome{true, "install failed: disk full"}, "install failed: disk full",
       std::nullopt},
  };
  for (const auto& c : kReplies) {
    SCOPED_TRACE(c.line);
    // Set again in each round, because the message before has cleared it.
    w.view->daemon_status.restart_confirm = true;
    post(*w.view, c.message);
    EXPECT_TRUE(pump(w.view));
    EXPECT_EQ(w.view->daemon_status.line, c.line);
    EXPECT_EQ(w.view->daemon_status.latest, c.latest);
    EXPECT_FALSE(w.view->daemon_status.restart_confirm);
  }
  // Neither the failed check nor the error text changes the installed version in a way that hides
  // the order: the checks carry 1.0.0, and the install that follows them sets 1.4.2.
  EXPECT_EQ(w.view->daemon_status.installed, release.version) << "the check read 1.0.0, then 1.4.2";
  let_refresh_end(w.view);
}

TEST(DaemonSetupPage, TheInstallsOutcomeEndsInstalling) {
  // The outcome's flag is true for an error, so the first case is the success, which connects, and
  // the second the failure, which does not.
  const struct {
    jobs::ActionOutcome outcome;
    DaemonSetup::State state;
    bool connects;
  } kCases[] = {
      {{false, "Installed Dasko 0.14.3 at /h/dasko. Restart the daemon to load it."},
       DaemonSetup::State::Starting,
       true},
      {{true, "no release for this machine"}, DaemonSetup::State::Failed, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.outcome.text);
    // A new fixture and window for each case, so that the connect started by the success cannot
    // show up in the failure.
    ShellFixture f;
    RootWindow w(f, QSizeF(1200, 800));
    w.view->daemon_missing = true;
    // Only in the Installing state does daemon_changed() move the set-up page; in another state it
    // would update the restart alone.
    w.view->daemon_setup = DaemonSetup{DaemonSetup::State::Installing, {}};
    // Forgets the connect the window may have begun when it opened. Left in place, it would make
    // local_connecting() true in the failure case too.
    w.view->connecting_endpoints.clear();
    w.redraw();
    ASSERT_EQ(w.window.text("korvo-dasko-setup-status"), "Installing Dasko…");
    post(*w.view, jobs::DaemonUpdated{c.outcome});
    EXPECT_TRUE(pump(w.view));
    EXPECT_EQ(w.view->daemon_setup.state, c.state);
    // Read before the endpoints are cleared again below, since that would wipe out the connect
    // being checked.
    EXPECT_EQ(w.view->local_connecting(), c.connects);
    w.view->connecting_endpoints.clear();  // the button reads "Checking…" while one runs
    w.redraw();
    if (c.connects) {
      EXPECT_EQ(w.window.text("korvo-dasko-setup-status"), "Starting Dasko…");
    } else {
      EXPECT_EQ(w.view->daemon_setup.failure, c.outcome.text);
      EXPECT_EQ(w.window.text("korvo-install-dasko"), "Try again");
    }
    // Inside the loop, because each round's fixture, and the environment it set, ends with the
    // round.
    let_refresh_end(w.view);
  }
}

}  // namespace
}  // namespace korvo::gui
