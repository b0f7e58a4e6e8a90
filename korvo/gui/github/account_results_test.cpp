/*
 * Drives the account state steps directly, without a window or worker threads: the tests build a
 * GithubState, feed it answers or a saved account, and check the fields left behind. The cache
 * test also needs a FakeAccount, whose call record shows whether anything was fetched.
 */
#include "korvo/gui/github/account_results.h"

#include <gtest/gtest.h>

#include "korvo/gui/github/account_fake.h"

namespace korvo::gui::github {
namespace {

RepoList repos_named(std::vector<std::string> names) {
  RepoList list;
  for (auto& name : names) list.repositories.push_back(RepoSummary{.full_name = std::move(name)});
  return list;
}

TEST(GithubAnswers, AnotherLoginDropsWhatBelongedToTheLastOne) {
  GithubState state;
  apply_result(state, AccountProbed{"alice"});
  apply_result(state, ReposLoaded{repos_named({"alice/tool"}), false});
  apply_result(state, SummaryLoaded{"alice/tool", RepoSummary{.full_name = "alice/tool"}});
  // Set by hand because apply_result never adds to requested; it only empties it on a change of
  // login.
  state.requested = {"alice/tool"};
  ASSERT_TRUE(state.loaded);

  // The same login skips the clearing, yet still asks for a load.
  Applied same = apply_result(state, AccountProbed{"alice"});
  EXPECT_TRUE(same.load_repositories);
  EXPECT_TRUE(state.loaded) << "the same login keeps its list";

  Applied other = apply_result(state, AccountProbed{"bob"});
  EXPECT_TRUE(other.load_repositories);
  EXPECT_EQ(state.login, "bob");
  EXPECT_EQ(state.status, GithubAccountStatus::SignedIn);
  EXPECT_FALSE(state.loaded);
  EXPECT_TRUE(state.repositories.empty());
  EXPECT_TRUE(state.details.empty());
  EXPECT_TRUE(state.requested.empty());
}

TEST(GithubAnswers, AdviceAndFailuresAsTheyReachThePerson) {
  GithubState state;
  Applied advice =
      apply_result(state, AccountProbed{std::unexpected(GhAdvice{"install gh", true})});
  EXPECT_FALSE(advice.load_repositories);
  EXPECT_EQ(state.status, GithubAccountStatus::Advice);
  EXPECT_EQ(state.advice, "install gh");
  EXPECT_TRUE(state.gh_missing);

  // Set first so the check below proves that a failed answer also ends the loading state.
  state.loading = true;
  Applied background = apply_result(state, ReposLoaded{std::unexpected("rate limited"), false});
  EXPECT_FALSE(background.error) << "a background failure is not toasted";
  EXPECT_EQ(state.error, "rate limited");
  EXPECT_FALSE(state.loading);
  // The same failure with forced true: the text now comes back in Applied as well as in the state.
  Applied forced = apply_result(state, ReposLoaded{std::unexpected("rate limited"), true});
  EXPECT_EQ(forced.error, "rate limited");

  apply_result(state, SummaryLoaded{"Alice/Tool", std::unexpected("404")});
  EXPECT_TRUE(state.details.empty()) << "a failed summary is dropped";
  // Stored under the lower-cased key, although the name asked for and full_name are both in mixed
  // case.
  apply_result(state, SummaryLoaded{"Alice/Tool", RepoSummary{.full_name = "Alice/Tool"}});
  EXPECT_TRUE(state.details.contains("alice/tool"));
}

TEST(GithubCache, RestoredBeforeTheProbeAnswers) {
  FakeAccount account;
  GithubState state;
  // Nothing is saved yet, so restore_cached returns at the missing login, before it asks for a
  // list.
  restore_cached(state, account);
  EXPECT_FALSE(state.login);
  EXPECT_FALSE(state.loaded);

  account.set_saved("alice", repos_named({"alice/tool", "alice/site"}));
  restore_cached(state, account);
  EXPECT_EQ(state.login, "alice");
  EXPECT_TRUE(state.loaded);
  EXPECT_EQ(state.repositories.size(), 2u);
  EXPECT_TRUE(account.calls().empty()) << "the cache is read without gh";
}

TEST(PinnedSummaries, EachNameIsAskedForOnceWhateverItsCase) {
  GithubState state;
  const std::vector<std::string> pinned = {"Alice/Tool", "bob/lib", "carol/app"};
  // This name is held back by a stored summary, and further down another by requested. The result
  // keeps the caller's spelling, "Alice/Tool", though the lookup uses "alice/tool".
  state.details.emplace("bob/lib", RepoSummary{});
  EXPECT_EQ(pinned_to_request(state, pinned),
            (std::vector<std::string>{"Alice/Tool", "carol/app"}));
  state.requested = {"alice/tool"};
  EXPECT_EQ(pinned_to_request(state, pinned), (std::vector<std::string>{"carol/app"}));
}

}  // namespace
}  // namespace korvo::gui::github
