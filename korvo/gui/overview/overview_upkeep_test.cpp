// korvo/gui/overview/overview_upkeep_test.cpp — the overview's reply box's repeated lookups in the
// event pump on the shell fixture's clock and which answers it takes, the transcript index
// update's 30 s gap, and the end of a Continue or Fork (the overview's GitHub cadence is
// overview_refresh_test.cpp, the process page's sampling process_window_test.cpp).
#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo_client/agent_feed.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using overview::ReplyStatus;
using testing::has_toast;
using testing::ShellFixture;

struct UpkeepWindow {
  UpkeepWindow() : view(f.open_window()) {}
  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // Advances the clock by `d` and ticks once.
  void tick_after(std::chrono::milliseconds d) {
    f.clock.advance(d);
    f.tick(view);
  }
  // Ticks until `done` holds (the clock stands still meanwhile).
  template <class P>
  void tick_until(P done, const char* what) {
    for (int i = 0; i < 1000; ++i) {
      f.tick(view);
      if (done(*view)) return;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << what;
  }
  Instant now() { return f.ui().now(); }

  // This computer's transcripts are read from an empty home, so an update ends at once.
  korvo_testing::TempDir home;
  korvo_testing::ScopedEnv env{{"HOME", home.path().string()}};
  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// The overview open on this computer's agent on pane "7", whose reply box is open.
void pick_agent(KorvoView& v, std::string status) {
  v.pages.get<overview::OverviewWindow>().open = true;
  v.pages.get<overview::OverviewPage>().refreshed_at = v.shell.ui().now();
  korvo_client::control::AgentInfo agent;
  agent.pane = "7";
  agent.status = std::move(status);
  v.lists.agents = {agent};
  v.pages.get<overview::OverviewPage>().reply.target =
      overview::OverviewReply{"claude", "7", std::nullopt, std::nullopt, {}};
}

TEST(OverviewUpkeep, TheReplyWaitLooksUpEveryThreeSecondsAndEndsWhenTheAgentWorks) {
  UpkeepWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) { pick_agent(v, "idle"); });
  w.f.tick(w.view);
  const Instant first = w.now();
  EXPECT_EQ(w.view->pages.get<overview::OverviewPage>().reply.lookup_started, first);
  // No daemon answers on this computer's socket: the box shows why.
  w.tick_until(
      [](const KorvoView& v) {
        return !v.pages.get<overview::OverviewPage>().reply.lookup_pending;
      },
      "the lookup never answered");
  ASSERT_TRUE(w.view->pages.get<overview::OverviewPage>().reply.target);
  EXPECT_EQ(w.view->pages.get<overview::OverviewPage>().reply.target->status.kind,
            ReplyStatus::Kind::Failed);
  w.tick_after(2900ms);
  EXPECT_EQ(w.view->pages.get<overview::OverviewPage>().reply.lookup_started, first);
  w.tick_after(100ms);
  EXPECT_EQ(w.view->pages.get<overview::OverviewPage>().reply.lookup_started, first + 3s);
  w.tick_until(
      [](const KorvoView& v) {
        return !v.pages.get<overview::OverviewPage>().reply.lookup_pending;
      },
      "the second lookup never answered");
  w.run([](KorvoView& v, korvo_ui::Context&) { v.lists.agents[0].status = "working"; });
  w.tick_after(3s);
  EXPECT_FALSE(w.view->pages.get<overview::OverviewPage>().reply.target)
      << "a working agent ends the wait";
}

TEST(OverviewUpkeep, AnAnswerForAnotherPaneOrMachineLeavesTheBoxAsItIs) {
  UpkeepWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) {
    pick_agent(v, "idle");
    v.pages.get<overview::OverviewPage>().reply.lookup_started =
        v.shell.ui().now();  // no lookup of its own now
    auto post = [&](std::string pane, std::optional<std::string> endpoint) {
      v.results->overview.tx.send(jobs::OverviewMessage(jobs::ReplyLookup{
          std::move(pane), std::move(endpoint), ReplyStatus{ReplyStatus::Kind::OnScreen, "x"}}));
    };
    post("8", std::nullopt);
    post("7", "box");
  });
  w.f.tick(w.view);
  EXPECT_EQ(w.view->pages.get<overview::OverviewPage>().reply.target->status, ReplyStatus{});
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.results->overview.tx.send(jobs::OverviewMessage(jobs::ReplyLookup{
        "7", std::nullopt, ReplyStatus{ReplyStatus::Kind::LatestMessage, "All done."}}));
  });
  w.f.tick(w.view);
  EXPECT_EQ(w.view->pages.get<overview::OverviewPage>().reply.target->status,
            (ReplyStatus{ReplyStatus::Kind::LatestMessage, "All done."}));
}

TEST(IndexUpkeep, TheUpdateRunsAgainAt30sNotAt29Point9s) {
  UpkeepWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.settings.index_agents = true;
    v.settings.index_machines = {"local"};
    v.push_settings();
    v.pages.get<stats::StatsWindow>().open = true;
  });
  w.f.tick(w.view);
  EXPECT_TRUE(w.view->pages.get<search::SearchPage>().index_update_running);
  w.tick_until(
      [](const KorvoView& v) { return !v.pages.get<search::SearchPage>().index_update_running; },
      "the update never ended");
  const Instant ended = w.now();
  EXPECT_EQ(w.view->pages.get<search::SearchPage>().index_updated_at, ended);
  w.tick_after(29900ms);
  EXPECT_FALSE(w.view->pages.get<search::SearchPage>().index_update_running);
  w.tick_after(100ms);
  EXPECT_TRUE(w.view->pages.get<search::SearchPage>().index_update_running);
  w.tick_until(
      [](const KorvoView& v) { return !v.pages.get<search::SearchPage>().index_update_running; },
      "the second update never ended");
  // Without indexing, or with no page that shows indexed data, no update runs.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.settings.index_agents = false;
    v.push_settings();
  });
  w.tick_after(60s);
  EXPECT_FALSE(w.view->pages.get<search::SearchPage>().index_update_running);
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.settings.index_agents = true;
    v.push_settings();
    v.pages.get<stats::StatsWindow>().open = false;
  });
  w.tick_after(60s);
  EXPECT_FALSE(w.view->pages.get<search::SearchPage>().index_update_running);
}

TEST(IndexUpkeep, ARefusedThreadWaitsOneGapBeforeTheNextTry) {
  UpkeepWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.settings.index_agents = true;
    v.settings.index_machines = {"local"};
    v.push_settings();
    v.pages.get<search::SearchWindow>().open = true;
  });
  {
    jobs::RefuseThreadsForTesting refuse;
    w.f.tick(w.view);
  }
  EXPECT_FALSE(w.view->pages.get<search::SearchPage>().index_update_running);
  EXPECT_EQ(w.view->pages.get<search::SearchPage>().index_updated_at, w.now());
  w.tick_after(1s);
  EXPECT_FALSE(w.view->pages.get<search::SearchPage>().index_update_running)
      << "no retry on every tick";
}

TEST(ResumeResults, ASuccessNamesTheSessionAndClosesWhatLedThereAFailureSaysWhy) {
  UpkeepWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<session_view::SessionWindow>().resume_pending = true;
    v.pages.get<overview::OverviewWindow>().open = true;
    v.pages.get<overview::OverviewPage>().reply.target =
        overview::OverviewReply{"claude", "7", {}, {}, {}};
    v.results->index.tx.send(
        jobs::IndexMessage(jobs::ResumeOutcome{"work-2", std::nullopt, false, std::nullopt}));
  });
  w.f.tick(w.view);
  EXPECT_TRUE(has_toast(*w.view, "Resumed work-2"));
  EXPECT_FALSE(w.view->pages.get<session_view::SessionWindow>().resume_pending);
  EXPECT_FALSE(w.view->pages.get<overview::OverviewWindow>().open);
  EXPECT_FALSE(w.view->pages.get<overview::OverviewPage>().reply.target);

  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<session_view::SessionWindow>().resume_pending = true;
    v.pages.get<search::SearchWindow>().open = true;
    v.results->index.tx.send(
        jobs::IndexMessage(jobs::ResumeOutcome{"work-3", std::nullopt, true, "no such folder"}));
  });
  w.f.tick(w.view);
  EXPECT_TRUE(has_toast(*w.view, "Couldn't fork: no such folder"));
  EXPECT_FALSE(w.view->pages.get<session_view::SessionWindow>().resume_pending);
  EXPECT_TRUE(w.view->pages.get<search::SearchWindow>().open) << "a failure leaves the page open";
}

}  // namespace
}  // namespace korvo::gui
