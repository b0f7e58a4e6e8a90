// Agent status notices of a window: toasts in front, notifications with a badge bump behind,
// withdrawals, and the delivered set a reset takes back; and the status item's picks.
#include "korvo/gui/notices/agent_notices.h"
#include "korvo/gui/window/shell/agent_notice_record.h"

#include <gtest/gtest.h>

#include <chrono>

#include "korvo/gui/notices/status_picks.h"
#include "korvo/gui/window/pump/event_pump.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_notices_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::control::AgentInfo;
using testing::RecordingNotices;
using testing::ShellFixture;

// The fixed workspace name is why the notices below are titled "ana on api": a title is made of
// the agent's name and its workspace.
AgentInfo agent(std::string pane, std::string name, std::string status) {
  AgentInfo a;
  a.pane = std::move(pane);
  a.name = std::move(name);
  a.status = std::move(status);
  a.workspace_name = "api";
  return a;
}

// A window whose tracker is the real one and whose notifications are recorded.
struct NoticeWindow {
  NoticeWindow()
      : shell([this](AppPorts& ports) {
          ports.notifications = notices;
          ports.agent_trackers = notice_trackers();
        }),
        view(shell.open_window()) {
    (void)view->agent_notices->reset();  // the delivered set is the process's
  }

  // `endpoint`'s next agent list, as the feed step takes it.
  void list(std::string_view endpoint, std::vector<AgentInfo> agents) {
    // Tracking compares this list with the endpoint's previous one and returns the events that
    // became due. They are only queued here, as nothing is shown until show() or the pump drains
    // agent_events, so several lists can pile up before one show.
    auto events = view->agent_notices->track(endpoint, agents, shell.clock.now());
    view->agent_events.insert(view->agent_events.end(), events.begin(), events.end());
  }
  bool show() {
    return view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { return notices::show_agent_notices(v, cx); });
  }

  // The member order matters: the ports callback given to shell copies this pointer, and view is
  // opened from shell, so each has to be initialised before the next.
  std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
  ShellFixture shell;
  korvo_ui::Entity<KorvoView> view;
};

TEST(AgentNotices, ABlockedAgentIsAToastInFrontAndANotificationWithABumpBehind) {
  struct Case {
    const char* name;
    int activity;  // the application's answer: 1 active, 0 not, 2 cannot tell
    bool window_focused;
    bool toast;
  };
  // The application's own answer wins where there is one: "inactive" expects a notification
  // although the window has the focus, and "active" a toast although it has not. The window's
  // focus decides only for answer 2.
  const Case cases[] = {
      {"active", 1, false, true},
      {"inactive", 0, true, false},
      {"unknown, focused", 2, true, true},
      {"unknown, unfocused", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoticeWindow w;
    w.shell.activity = c.activity;
    w.view->window_active = c.window_focused;
    // The first list of an endpoint is just a baseline. The step from working to blocked in the
    // second list is what makes a notice due.
    w.list("local", {agent("%1", "ana", "working")});
    EXPECT_FALSE(w.show()) << "the first list makes nothing due";
    w.list("local", {agent("%1", "ana", "blocked")});
    EXPECT_EQ(w.show(), c.toast);
    EXPECT_EQ(testing::has_toast(*w.view, "ana is waiting on you"), c.toast);
    if (c.toast) {
      EXPECT_TRUE(w.notices->posted.empty());
      EXPECT_EQ(w.notices->bumps, 0);
      EXPECT_EQ(w.view->toasts.entries().back().title, "ana on api");
    } else {
      ASSERT_EQ(w.notices->posted.size(), 1u);
      const NotificationRequest& posted = w.notices->posted[0];
      EXPECT_EQ(posted.identifier, "korvo-blocked-local-%1");
      EXPECT_EQ(posted.title, "ana on api");
      EXPECT_EQ(posted.body, "ana is waiting on you");
      EXPECT_EQ(posted.target_scope, "local");
      EXPECT_EQ(posted.target_id, "%1");
      EXPECT_EQ(w.notices->bumps, 1);
    }
    // Moving on withdraws only what was posted.
    w.list("local", {agent("%1", "ana", "working")});
    (void)w.show();
    // In the toast cases no notification was delivered under this id, so the agent's move back to
    // working must not reach the port as a withdrawal.
    EXPECT_EQ(w.notices->withdrawn,
              c.toast ? std::vector<std::string>{} : std::vector<std::string>{"korvo-blocked-local-%1"});
  }
}

TEST(AgentNotices, EachEntryIntoBlockedPostsAgainAndAResetTakesBackWhatIsShown) {
  NoticeWindow w;
  // Keeps every notice of this test on the notification path, where identifiers can be compared.
  w.shell.activity = 0;
  w.list("local", {agent("%1", "ana", "blocked")});
  w.list("m1", {agent("%1", "bo", "idle")});
  (void)w.show();
  EXPECT_TRUE(w.notices->posted.empty()) << "an agent already blocked in the first list";

  // Leaves a blocked state that came with the first list and was never notified. It withdraws
  // nothing: the check of withdrawn further down finds a single entry, which belongs to the second
  // round.
  w.list("local", {agent("%1", "ana", "working")});
  w.list("local", {agent("%1", "ana", "blocked")});
  w.list("m1", {agent("%1", "bo", "blocked")});
  (void)w.show();
  ASSERT_EQ(w.notices->posted.size(), 2u);
  EXPECT_EQ(w.notices->posted[0].identifier, "korvo-blocked-local-%1");
  EXPECT_EQ(w.notices->posted[1].identifier, "korvo-blocked-m1-%1") << "equal ids, two endpoints";

  // Both lists are tracked before one show, so a cleared and a new blocked event are handled in
  // that order: the old notification is withdrawn first, then the same identifier is posted again.
  w.list("local", {agent("%1", "ana", "working")});
  w.list("local", {agent("%1", "ana", "blocked")});
  (void)w.show();
  EXPECT_EQ(w.notices->withdrawn, std::vector<std::string>{"korvo-blocked-local-%1"});
  ASSERT_EQ(w.notices->posted.size(), 3u) << "blocked again is a new notice";

  // At this point local's agent has been posted again and m1's is still shown, so the reset
  // returns both ids. They are sorted because the test does not rely on the order in which they
  // come back.
  auto taken = w.view->agent_notices->reset();
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<std::string>{"korvo-blocked-local-%1", "korvo-blocked-m1-%1"}));
  EXPECT_TRUE(w.view->agent_notices->reset().empty()) << "a reset takes each id back once";
  w.list("local", {agent("%1", "ana", "working")});
  (void)w.show();
  EXPECT_EQ(w.notices->withdrawn.size(), 1u) << "the reset forgot the agents: a first list again";
}

TEST(AgentNotices, ThePumpShowsWhatItsFeedStepsMadeDue) {
  NoticeWindow w;
  w.shell.activity = 0;
  w.list("local", {agent("%1", "ana", "idle")});
  w.list("local", {agent("%1", "ana", "blocked")});
  // Goes through the whole pump instead of calling show_agent_notices() directly, which proves
  // that the pump includes the notice step and leaves the queue empty.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { return pump_events(v, cx); });
  EXPECT_EQ(w.notices->posted.size(), 1u);
  EXPECT_TRUE(w.view->agent_events.empty());
}

}  // namespace
}  // namespace korvo::gui
