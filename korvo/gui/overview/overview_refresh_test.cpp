// korvo/gui/overview/overview_refresh_test.cpp — the overview's GitHub refresh in a main window on
// a fake account: which repositories it reads and in what order, when it starts (the settings,
// the account, one at a time, each opening), how each kind's answers combine, and a refused
// thread.
#include "korvo/gui/overview/overview_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/github/account_fake.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_openers.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using github::FakeAccount;
using github::ItemSummary;
using github::RepoList;
using testing::has_toast;
using testing::ShellFixture;

// The first `archived` names are marked archived: 8 names with 2 mark indices 0 and 1.
RepoList repos_named(const std::vector<std::string>& names, std::size_t archived = 0) {
  RepoList list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list.repositories.push_back(RepoSummary{.full_name = names[i], .archived = i < archived});
  }
  return list;
}

// Repository and number tell the rows apart when lists are compared; title and author are the same
// in each.
ItemSummary listed_item(std::string repo, std::uint64_t number) {
  ItemSummary out;
  out.repo = std::move(repo);
  out.number = number;
  out.title = "t";
  out.author = "ana";
  return out;
}

// A window whose account is signed in as "octo" with `repos`, its list loaded.
struct RefreshWindow {
  explicit RefreshWindow(RepoList repos, std::vector<std::string> pinned = {})
      : account(std::make_shared<FakeAccount>()),
        f([this, &repos](korvo::gui::AppPorts& ports) {
          account->set_login("octo");
          account->set_repos("octo", repos);
          ports.github = account;
        }),
        view(f.open_window()) {
    // The pins are set and the list is loaded before a test opens the page, as the refresh picks
    // its repositories from both.
    view.update([&](KorvoView& v, korvo_ui::Context&) {
      v.settings.github_pinned = pinned;
      v.push_settings();
    });
    tick_until([](KorvoView& v) { return v.github.loaded && !v.github.loading; }, "the list");
  }
  void open() {
    view.update([](KorvoView& v, korvo_ui::Context& cx) { open_overview_page(v, cx); });
  }
  void tick() { f.tick(view); }
  template <class P>
  void tick_until(P done, const char* what) {
    // Real time bounds the wait, because the worker is a real thread that the fixture's clock does
    // not drive; advancing that clock instead could set off further refreshes. Running out of time
    // records a failure but lets the test go on.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      tick();
      if (done(*view)) return;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << what;
  }
  overview::OverviewPage& page() { return view->pages.get<overview::OverviewPage>(); }
  // Ticks at least once even when no refresh runs, so one that is due gets started by that tick
  // and is then waited for.
  void wait_answer() {
    tick_until([](KorvoView& v) { return !v.pages.get<overview::OverviewPage>().github_refreshing; },
               "the refresh's answer");
  }
  // The account's list calls, in order.
  std::vector<std::string> list_calls() const {
    std::vector<std::string> out;
    // Only calls that begin with these two words are kept, so whatever else the window asks of the
    // account does not disturb the counts.
    for (auto& call : account->calls()) {
      if (call.starts_with("pulls") || call.starts_with("issues")) out.push_back(call);
    }
    return out;
  }

  // Members are built in this order: the fixture's set-up uses the account, and the window comes
  // from the fixture. Destruction runs the other way, so the window handle goes first.
  std::shared_ptr<FakeAccount> account;
  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// For o/a and o/b this gives pulls o/a, pulls o/b, issues o/a, issues o/b: one kind is finished
// before the next begins.
std::vector<std::string> reads_of(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& kind : {"pulls ", "issues "}) {
    for (const auto& name : names) out.push_back(kind + name);
  }
  return out;
}

// Each cadence counts from the last start: nothing at 119 s, a refresh at 120 s, then, while
// inactive, nothing at 719 s and one at 720 s, which is 600 s after the last.
TEST(OverviewRefresh, OpeningRefreshesAtOnceThenEvery120sOr600sWhileInactive) {
  RefreshWindow w(repos_named({"o/a"}));
  w.open();
  const Instant opened = w.f.ui().now();
  EXPECT_EQ(w.page().refreshed_at, opened);
  w.wait_answer();
  auto tick_after = [&w](std::chrono::seconds d) {
    w.f.clock.advance(d);
    w.tick();
    w.wait_answer();
  };
  tick_after(119s);
  EXPECT_EQ(w.page().refreshed_at, opened);
  tick_after(1s);
  EXPECT_EQ(w.page().refreshed_at, opened + 120s);
  w.f.activity = 0;
  w.tick();  // the tick takes the application's activity after its pump
  tick_after(599s);
  EXPECT_EQ(w.page().refreshed_at, opened + 120s);
  tick_after(1s);
  EXPECT_EQ(w.page().refreshed_at, opened + 720s);
  // Closed, the overview's timers stop.
  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<overview::OverviewWindow>().open = false;
  });
  tick_after(600s);
  EXPECT_EQ(w.page().refreshed_at, opened + 720s);
  EXPECT_EQ(w.list_calls().size(), 6u) << "three refreshes of one repository";
}

TEST(OverviewRefresh, SevenPinsOfWhichSixExistAreReadInPinOrderPullsThenIssues) {
  // o/gone is pinned but not in the account's list, so it is passed over; the six left already
  // exceed five, so the unpinned o/g and o/h get no place.
  RefreshWindow w(repos_named({"o/a", "o/b", "o/c", "o/d", "o/e", "o/f", "o/g", "o/h"}),
                  {"o/f", "o/e", "o/gone", "o/d", "o/c", "o/b", "o/a"});
  w.open();
  w.wait_answer();
  EXPECT_EQ(w.list_calls(), reads_of({"o/f", "o/e", "o/d", "o/c", "o/b", "o/a"}))
      << "six pinned, none unpinned, each with refresh off";
}

TEST(OverviewRefresh, WithoutPinsTheFiveAfterTheArchivedOnesAreRead) {
  // Two of the eight are archived, and five of the six others fill the places, which leaves o/f
  // out.
  RefreshWindow w(repos_named({"o/old1", "o/old2", "o/a", "o/b", "o/c", "o/d", "o/e", "o/f"}, 2));
  w.open();
  w.wait_answer();
  EXPECT_EQ(w.list_calls(), reads_of({"o/a", "o/b", "o/c", "o/d", "o/e"}));
}

TEST(OverviewRefresh, WithRepositoriesOffOpeningReadsNothing) {
  RefreshWindow w(repos_named({"o/a"}));
  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.settings.github_repositories = false;
    v.push_settings();
  });
  w.open();
  // There is no answer to wait for, so a few ticks give a wrongly started refresh the chance to
  // show.
  for (int i = 0; i < 5; ++i) w.tick();
  EXPECT_FALSE(w.page().github_refreshing);
  EXPECT_TRUE(w.list_calls().empty());
}

TEST(OverviewRefresh, ASecondOpeningStartsNoneWhileOneRunsAndOneOnceItEnded) {
  RefreshWindow w(repos_named({"o/a"}));
  // With the pulls held the first job cannot finish, so the second opening surely falls while it
  // runs.
  w.account->hold_pulls();
  w.open();
  w.tick_until([&](KorvoView&) { return w.list_calls().size() == 1; }, "the first read");
  w.f.clock.advance(30s);
  w.open();
  for (int i = 0; i < 5; ++i) w.tick();
  EXPECT_EQ(w.list_calls(), std::vector<std::string>{"pulls o/a"}) << "none while it runs";
  w.account->release_pulls();
  w.wait_answer();
  EXPECT_TRUE(w.page().lists_read);
  // The second opening's refresh is still owed: it starts on the tick after the first ended.
  w.tick_until([&](KorvoView&) { return w.list_calls().size() == 4; }, "the second read");
  w.wait_answer();
  // 20 s is well short of the 120 s cadence, so the refresh that follows comes from the opening
  // and not from the timer.
  w.f.clock.advance(20s);
  w.open();
  w.wait_answer();
  EXPECT_EQ(w.list_calls().size(), 6u) << "an opening after the last one ended starts one";
}

TEST(OverviewRefresh, EachKindCombinesItsAnswersByTheOutcomeRule) {
  using Answer = std::expected<std::vector<ItemSummary>, std::string>;
  struct Case {
    const char* name;
    Answer first;
    Answer second;
    jobs::Outcome<std::vector<ItemSummary>> outcome;
  };
  // A single answer, even an empty one, hides the other repository's failure; an error comes out
  // only when both fail, and then it is the first repository's.
  const std::vector<Case> cases = {
      {"a failure and an empty list", std::unexpected("rate limited"), Answer{},
       std::vector<ItemSummary>{}},
      {"both fail: the first text", std::unexpected("rate limited"),
       std::unexpected("not signed in"), std::unexpected("rate limited")},
      {"a failure and rows", std::unexpected("rate limited"), Answer{{listed_item("o/b", 2)}},
       std::vector<ItemSummary>{listed_item("o/b", 2)}},
      {"rows of both in repository order", Answer{{listed_item("o/a", 7)}},
       Answer{{listed_item("o/b", 1), listed_item("o/b", 3)}},
       std::vector<ItemSummary>{listed_item("o/a", 7), listed_item("o/b", 1), listed_item("o/b", 3)}},
  };
  // Both kinds get the same answers from a fresh account, so one expected outcome serves for both
  // and no case carries over into the next.
  for (const auto& c : cases) {
    FakeAccount account;
    account.set_pulls("o/a", c.first);
    account.set_pulls("o/b", c.second);
    account.set_issues("o/a", c.first);
    account.set_issues("o/b", c.second);
    const std::vector<std::string> names{"o/a", "o/b"};
    const auto got = overview::read_github_lists(account, names);
    EXPECT_EQ(got.pulls, c.outcome) << c.name;
    EXPECT_EQ(got.issues, c.outcome) << c.name;
  }
}

TEST(OverviewRefresh, AnErrorKeepsTheHeldRowsAndAListReplacesThemAndClearsIt) {
  RefreshWindow w(repos_named({"o/a"}));
  w.account->set_pulls("o/a", std::vector<ItemSummary>{listed_item("o/a", 1), listed_item("o/a", 2)});
  w.account->set_issues("o/a", std::vector<ItemSummary>{listed_item("o/a", 3)});
  w.open();
  w.wait_answer();
  EXPECT_EQ(w.page().pulls.size(), 2u);
  EXPECT_EQ(w.page().issues.size(), 1u);
  EXPECT_FALSE(w.page().pulls_error);

  w.account->set_pulls("o/a", std::unexpected("API rate limit exceeded"));
  // The kinds part ways here: pulls fail while issues give an empty list, and an empty list is an
  // answer that replaces the one held row.
  w.account->set_issues("o/a", std::vector<ItemSummary>{});
  w.f.clock.advance(120s);
  w.tick();
  w.wait_answer();
  EXPECT_EQ(w.page().pulls.size(), 2u) << "the rows stay";
  EXPECT_EQ(w.page().pulls_error, "API rate limit exceeded");
  EXPECT_TRUE(w.page().issues.empty());
  EXPECT_FALSE(w.page().issues_error);

  w.account->set_pulls("o/a", std::vector<ItemSummary>{listed_item("o/a", 9)});
  w.f.clock.advance(120s);
  w.tick();
  w.wait_answer();
  ASSERT_EQ(w.page().pulls.size(), 1u);
  EXPECT_EQ(w.page().pulls[0].number, 9u);
  EXPECT_FALSE(w.page().pulls_error);
}

TEST(OverviewRefresh, ARefusedThreadToastsClearsTheMarkAndTheNextCadenceTriesAgain) {
  RefreshWindow w(repos_named({"o/a"}));
  {
    // Thread starts are refused only while this object lives, so the window loads its list before
    // it and the retry comes after it.
    jobs::RefuseThreadsForTesting refuse;
    w.open();
    EXPECT_TRUE(has_toast(*w.view, "failed to spawn thread"));
    EXPECT_FALSE(w.page().github_refreshing);
    // Half a cadence after the refused start, which had set refreshed_at, nothing is due yet.
    w.f.clock.advance(60s);
    w.tick();
    EXPECT_TRUE(w.list_calls().empty());
  }
  w.f.clock.advance(60s);
  w.tick();
  EXPECT_TRUE(w.page().github_refreshing) << "120 s after the refused start";
  w.wait_answer();
  EXPECT_EQ(w.list_calls(), reads_of({"o/a"}));
}

}  // namespace
}  // namespace korvo::gui
