// The GitHub account's pump step on a fake account, driven by the window's tick on an injected
// clock: the cache before the probe, a changed login, pinned summaries, the settings that switch
// the feature off, the forced failure's toast and the 120 s cycle.
#include "korvo/gui/github/github_upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "korvo/gui/github/account_fake.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using github::FakeAccount;
using github::RepoList;
using testing::ShellFixture;

RepoList repos_named(std::vector<std::string> names) {
  RepoList list;
  for (auto& name : names) list.repositories.push_back(RepoSummary{.full_name = std::move(name)});
  return list;
}

// A window on a scripted fake account. The script runs before the account is handed to the ports,
// so the window starts with the scripted answers in place.
struct GithubWindow {
  explicit GithubWindow(std::function<void(FakeAccount&)> script = {})
      : account(std::make_shared<FakeAccount>()),
        f([this, script](AppPorts& ports) {
          if (script) script(*account);
          ports.github = account;
        }),
        view(f.open_window()) {}

  void tick() { f.tick(view); }
  template <class Done>
  void tick_until(Done done) {
    // Worker answers arrive in real time, hence the 5 ms sleeps, up to about five seconds in all.
    // The 120 s cycle follows the injected clock, so this waiting does not bring it closer.
    for (int i = 0; i < 1000; ++i) {
      tick();
      if (done(view->github)) return;
      std::this_thread::sleep_for(5ms);
    }
    // Records the failure without ending the test, so the expectations after the wait still run
    // and show the state it stopped in.
    ADD_FAILURE() << "the window never got there";
  }
  // Counts exact matches in the fake's call log, where the argument is part of the text: "repos
  // bob" does not count towards "repos alice".
  std::size_t calls(std::string_view call) const {
    const auto all = account->calls();
    return static_cast<std::size_t>(std::ranges::count(all, call));
  }
  std::vector<std::string> toasts() {
    std::vector<std::string> out;
    for (const auto& toast : view->toasts.entries()) out.push_back(toast.message);
    return out;
  }

  // Members are built in this order: the fixture's callback uses the account, and the view comes
  // from the fixture, so neither can move up.
  std::shared_ptr<FakeAccount> account;
  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
};

// A refresh keeps the old list on show while it runs, so having a list is not enough; loading must
// have ended too.
bool listed(const GithubState& s) { return s.loaded && !s.loading; }

TEST(GithubUpkeep, TheCachedListShowsBeforeTheProbeAnswers) {
  GithubWindow w([](FakeAccount& a) {
    a.set_saved("alice", repos_named({"alice/tool"}));
    a.set_login("alice");
    a.set_repos("alice", repos_named({"alice/tool", "alice/site"}));
  });
  // The pump drains answers before it starts the probe, so the tick that starts the probe cannot
  // also apply its answer. One entry here is the saved list; the fetched one has two.
  w.tick();
  EXPECT_EQ(w.view->github.login, "alice");
  ASSERT_EQ(w.view->github.repositories.size(), 1u);
  EXPECT_EQ(w.view->github.repositories[0].full_name, "alice/tool");
  w.tick_until([](const GithubState& s) { return listed(s) && s.repositories.size() == 2; });
  EXPECT_EQ(w.view->github.status, GithubAccountStatus::SignedIn);
}

TEST(GithubUpkeep, AnotherLoginReplacesThePreviousOnesList) {
  GithubWindow w([](FakeAccount& a) {
    a.set_saved("alice", repos_named({"alice/tool"}));
    a.set_login("bob");
    a.set_repos("bob", repos_named({"bob/lib"}));
  });
  // The login is part of the condition because the cache shows alice's list first, which could
  // otherwise end the wait too early.
  w.tick_until([](const GithubState& s) { return listed(s) && s.login == "bob"; });
  ASSERT_EQ(w.view->github.repositories.size(), 1u);
  EXPECT_EQ(w.view->github.repositories[0].full_name, "bob/lib");
  EXPECT_EQ(w.calls("repos bob"), 1u);
  // The saved login must not be used for a fetch before the probe has said who is signed in.
  EXPECT_EQ(w.calls("repos alice"), 0u);
}

TEST(GithubUpkeep, APinnedRepositoryIsAskedForOnceInLowerCase) {
  GithubWindow w([](FakeAccount& a) {
    a.set_login("alice");
    a.set_repos("alice", repos_named({"alice/site"}));
  });
  // Pinned before the first tick of the test. The name is missing from alice's list, so its
  // summary has to be fetched separately.
  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.settings.github_pinned = {"Alice/Tool"};
    v.push_settings();
  });
  w.tick_until([](const GithubState& s) { return s.details.contains("alice/tool"); });
  // The clock stands still over these ticks, so no new cycle clears the requested names and a
  // second request would show up as a count of 2.
  for (int i = 0; i < 10; ++i) w.tick();
  EXPECT_EQ(w.calls("summary alice/tool"), 1u);
  EXPECT_EQ(w.calls("summary Alice/Tool"), 0u);
}

TEST(GithubUpkeep, WithTheRepositoriesSwitchedOffNothingIsProbed) {
  GithubWindow w([](FakeAccount& a) { a.set_login("alice"); });
  // Switched off before the first tick, since a pump with the default settings would start a
  // probe.
  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.settings.github_repositories = false;
    v.push_settings();
  });
  for (int i = 0; i < 5; ++i) w.tick();
  EXPECT_TRUE(w.account->calls().empty());
  EXPECT_EQ(w.view->github.status, GithubAccountStatus::None);
}

TEST(GithubUpkeep, OnlyAForcedListFailureIsToasted) {
  GithubWindow w([](FakeAccount& a) {
    a.set_login("alice");
    a.set_repos("alice", std::unexpected("rate limited"));
  });
  // This first fetch is started by the upkeep, which passes false for the forced flag, so the
  // error goes into the state without a toast.
  w.tick_until([](const GithubState& s) { return s.error.has_value() && !s.loading; });
  EXPECT_TRUE(w.toasts().empty()) << "a background failure stays in the status";

  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_github_repos_fetch(v, cx, true); });
  // The toast is pushed in the same pump that applies the failed answer, so it is there as soon as
  // loading has ended.
  w.tick_until([](const GithubState& s) { return !s.loading; });
  EXPECT_EQ(w.toasts(), std::vector<std::string>{"GitHub: rate limited"});
}

TEST(GithubUpkeep, EveryTwoMinutesASignedInAccountRefreshesAndAdviceIsProbedAgain) {
  GithubWindow w([](FakeAccount& a) {
    a.set_login("alice");
    a.set_repos("alice", repos_named({"alice/site"}));
  });
  w.tick_until(listed);
  ASSERT_EQ(w.calls("repos alice"), 1u);
  // One millisecond short of the cycle must start nothing. The next millisecond makes it exactly
  // 120 s, which already counts as due.
  w.f.clock.advance(github::kGithubCycle - 1ms);
  w.tick();
  EXPECT_EQ(w.calls("repos alice"), 1u);
  w.f.clock.advance(1ms);
  w.tick();
  // Holds however fast the worker is: the fetch starts after this tick's drain, so its answer
  // waits for the next tick.
  EXPECT_TRUE(w.view->github.loading);
  EXPECT_EQ(w.view->github.repositories.size(), 1u) << "the list stays on show while it refreshes";
  w.tick_until(listed);
  EXPECT_EQ(w.calls("repos alice"), 2u);
  EXPECT_EQ(w.calls("probe"), 1u) << "a signed-in account is not probed again";

  // A signed-in account is not probed again, so the status is set to Advice by hand to reach the
  // other branch of the cycle.
  w.account->set_advice(github::GhAdvice{"GitHub CLI is not signed in", false});
  w.view.update(
      [](KorvoView& v, korvo_ui::Context&) { v.github.status = GithubAccountStatus::Advice; });
  w.f.clock.advance(github::kGithubCycle);
  // The status is already Advice, so the text is what shows that the new probe has answered.
  w.tick_until([](const GithubState& s) {
    return s.status == GithubAccountStatus::Advice && !s.advice.empty();
  });
  EXPECT_EQ(w.calls("probe"), 2u);
  EXPECT_EQ(w.view->github.advice, "GitHub CLI is not signed in");
}

}  // namespace
}  // namespace korvo::gui
