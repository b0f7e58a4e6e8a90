// Tests of the GitHub account's queries against a fake gh: freshness and conditional requests,
// the back-off, slug checks, the failure table, the login, the details and concurrent use.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "korvo_client/github/account.h"
#include "korvo_client/github/account_store.h"
#include "korvo_client/github/account_test_support.h"
#include "korvo_client/github/state.h"
#include "korvo_client/json.h"

namespace korvo_client::github {
namespace {

using testing::AccountFixture;
using testing::kStart;

// A pull request in GitHub's own shape, with the author under `user.login` and the branch under
// `head.ref`. The cache holds the flatter form seen in `saved_entry` further down.
const std::string kRestPulls =
    R"([{"number":4,"title":"Fix","user":{"login":"ann"},"draft":false,"head":{"ref":"fix"},)"
    R"("updated_at":"2026-01-01T00:00:00Z","comments":2,"html_url":"https://github.com/o/r/pull/4"}])";
// The arguments the fake gh is expected to record for one pulls call, joined by spaces.
const std::string kPullsPath =
    "api -i repos/o/r/pulls?state=open&sort=updated&direction=desc&per_page=30";

// What `sqlite3` itself reads from the account's database, or "" without the tool.
std::string sqlite3_says(const AccountFixture& fx, const std::string& sql) {
  // The statement sits inside double quotes for the shell, so `sql` must use single quotes for its
  // own strings.
  const std::string command =
      "sqlite3 '" + (fx.config.path() / "korvo.db").string() + "' \"" + sql + "\" 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  ::pclose(pipe);
  return out;
}

// Lets a test leave out its check through the command-line tool on machines that lack it.
bool have_sqlite3() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

// Walks one list through its ages: reused at 299 seconds, reused on a refresh at 10, and asked for
// conditionally on a refresh at 20.
TEST(AccountQueries, FreshAnswersAreReusedAndOlderOnesAskedConditionally) {
  AccountFixture fx;
  fx.answer(200, "ETag: \"e1\"\r\n", kRestPulls);
  auto account = fx.account();
  const auto first = account->repo_pulls("o/r", false);
  ASSERT_TRUE(first) << first.error();
  ASSERT_EQ(first->items.size(), 1u);
  EXPECT_EQ(first->items[0].author, "ann");
  EXPECT_EQ(first->fetched_at, kStart);
  EXPECT_EQ(first->notice, std::nullopt);

  // One second under the 300-second limit. Comparing with the whole of `first` also shows that the
  // time and the missing notice are unchanged.
  fx.advance(299);
  EXPECT_EQ(account->repo_pulls("o/r", false), first);
  // Sets the clock back to an age of 10 seconds, where even a refresh stays within the 14-second
  // limit; the run list still holds the single first call.
  fx.wall = kStart + 10;
  EXPECT_EQ(account->repo_pulls("o/r", true), first);
  EXPECT_EQ(fx.runs(), std::vector<std::string>{kPullsPath});

  // At 20 seconds a refresh goes to gh. The 304 brings no body, so the items must come from the
  // cache while the time moves forward.
  fx.wall = kStart + 20;
  fx.answer(304, "", "");
  const auto confirmed = account->repo_pulls("o/r", true);
  ASSERT_TRUE(confirmed) << confirmed.error();
  EXPECT_EQ(confirmed->items, first->items);
  EXPECT_EQ(confirmed->fetched_at, kStart + 20);
  ASSERT_EQ(fx.runs().size(), 2u);
  // The ETag is sent back with its quotes, exactly as GitHub gave it.
  EXPECT_EQ(fx.runs()[1], kPullsPath + " -H If-None-Match: \"e1\"");
  // Reads the row from outside the account, to show that the confirmed time reached the database
  // and not just memory.
  if (have_sqlite3()) {
    EXPECT_EQ(sqlite3_says(fx, "select fetched_at from github_cache where key='o/r|pulls'"),
              std::to_string(kStart + 20) + "\n");
  }
  // The fake still answers 304, but no issues list was ever saved, so there is nothing to confirm.
  EXPECT_EQ(account->repo_issues("o/r", false).error(),
            "GitHub said nothing changed, but nothing was saved.");
}

// Each `fx.account()` call builds a new account over the same directory, so what one learns can
// reach the next only through the database, as it would between two processes.
TEST(AccountQueries, RateLimitBacksOffAcrossProcesses) {
  AccountFixture fx;
  fx.answer(200, "", kRestPulls);
  ASSERT_TRUE(fx.account()->repo_pulls("o/r", false));
  // 400 seconds is past the 300-second limit, so the saved list no longer answers by itself and gh
  // is asked.
  fx.advance(400);
  fx.answer(429, "", "{}");
  const auto limited = fx.account()->repo_pulls("o/r", false);
  ASSERT_TRUE(limited) << limited.error();
  EXPECT_EQ(limited->notice, "GitHub's rate limit is reached; trying again in 1 min.");
  EXPECT_EQ(limited->fetched_at, kStart);
  {
    // The 429 came without headers and gave a wait of 60 seconds: 400 + 60 puts the deadline at
    // `kStart + 460`. The block closes the test's own connection before the next account is built.
    auto db = korvo_db::Db::at(fx.config.path());
    auto held = db.conn();
    EXPECT_EQ(korvo_db::get_text(held.connection(), "github_backoff").value_or(std::nullopt),
              std::to_string(kStart + 460));
  }

  const auto runs = fx.runs().size();
  auto again = fx.account();
  const auto saved = again->repo_pulls("o/r", false);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->notice, "GitHub's rate limit is reached; trying again in 1 min.");
  EXPECT_EQ(saved->items, limited->items);
  // Runs were never saved, so the same back-off gives an error here where the pulls gave a notice.
  EXPECT_EQ(again->repo_runs("o/r", false).error(),
            "GitHub's rate limit is reached; trying again in 1 min.");
  // The count has not moved: neither query started gh while the deadline lay ahead.
  EXPECT_EQ(fx.runs().size(), runs);

  // The clock now stands exactly on the deadline. The back-off holds only while the deadline is
  // later than now, so gh is asked again.
  fx.advance(60);
  fx.answer(403, "Retry-After: 3600\r\n", R"({"message":"slow down"})");
  EXPECT_EQ(again->repo_issues("o/r", false).error(),
            "GitHub's rate limit is reached; trying again in 1 h.");
  EXPECT_EQ(fx.runs().size(), runs + 1);
  // The new wait counts from the time of this call: 460 + 3600 seconds after the start.
  EXPECT_EQ(load_backoff(*std::make_unique<korvo_db::Db>(korvo_db::Db::at(fx.config.path()))),
            kStart + 460 + 3600);
}

// Goes through all six queries that take a slug, since each makes the check itself.
TEST(AccountQueries, SlugsAreCheckedBeforeGhRuns) {
  AccountFixture fx;
  auto account = fx.account();
  // Together these cover a missing slash, an empty owner or name, a second slash, a leading hyphen
  // on either side, the dot names, and characters outside the allowed set.
  for (std::string slug :
       {"a", "/b", "a/", "a/b/c", "-a/b", "a/-b", "a/b;x", "a/..", "./b", "a/b\"", "a b/c"}) {
    SCOPED_TRACE(slug);
    const std::string refusal = "`" + slug + "` is not a repository name.";
    EXPECT_EQ(account->repo_pulls(slug, false).error(), refusal);
    EXPECT_EQ(account->repo_issues(slug, false).error(), refusal);
    EXPECT_EQ(account->repo_runs(slug, false).error(), refusal);
    EXPECT_EQ(account->repo_summary(slug, false).error(), refusal);
    EXPECT_EQ(account->pull_detail(slug, 1, false).error(), refusal);
    EXPECT_EQ(account->issue_detail(slug, 1, false).error(), refusal);
  }
  EXPECT_TRUE(fx.runs().empty());
  fx.answer(200, "", "[]");
  // Dots, underscores and hyphens are accepted inside a part.
  EXPECT_TRUE(account->repo_pulls("my.org_x/re-po", false));
  EXPECT_EQ(fx.runs().size(), 1u);
}

// Runs every kind of failure twice, without and with an old saved list. The text must be the same
// both times; only its place changes, from the error to the notice.
TEST(AccountQueries, FailuresWithAndWithoutASavedAnswer) {
  // Builds the expected text with `GhState` itself, so the table checks that the advice is passed
  // on and does not fix its wording.
  const auto advice = [](GhState::Kind kind, std::string text) {
    return GhState{kind, std::move(text), {}}.advice().value_or("");
  };
  const std::string not_signed_in_stderr =
      "To get started with GitHub CLI, please run:  gh auth login";
  const struct {
    std::string name;
    std::string gh_tail;  // empty: print the answer
    std::string answer;
    std::string text;
    bool keeps_saved = true;  // with a saved answer: it comes back with `text` as its notice
  } kCases[] = {
      {"not installed", "exit 127\n", "", advice(GhState::Kind::NotInstalled, ""), false},
      {"not signed in", "echo '" + not_signed_in_stderr + "' >&2; exit 4\n", "",
       GhState::from_failure(4, not_signed_in_stderr).advice().value_or("")},
      {"gh failed", "echo 'boom' >&2; exit 1\n", "", "boom"},
      {"401", "", "HTTP/2.0 401 X\r\n\r\n{\"message\":\"Bad credentials\"}",
       advice(GhState::Kind::NotSignedIn, "Bad credentials")},
      {"bad JSON", "", "HTTP/2.0 200 OK\r\n\r\n{", parse_reply("{").error()},
      {"GraphQL errors", "", "HTTP/2.0 200 OK\r\n\r\n{\"errors\":[{\"message\":\"bad field\"}]}",
       "GitHub said: bad field"},
      {"GraphQL errors, no message", "", "HTTP/2.0 200 OK\r\n\r\n{\"errors\":[]}",
       "GitHub said: the query failed"},
      {"rate limit", "", "HTTP/2.0 403 X\r\nX-RateLimit-Remaining: 0\r\n\r\n{}",
       "GitHub's rate limit is reached; trying again in 1 min."},
      {"HTTP error", "", "HTTP/2.0 404 X\r\n\r\n{\"message\":\"Not Found\"}",
       "GitHub said: Not Found"},
      {"HTTP error, no message", "", "HTTP/2.0 502 X\r\n\r\n<html>", "GitHub said: HTTP 502"},
  };
  // At 1000 seconds old this is past the freshness limit, so gh is asked in each case. The body is
  // in the stored form, because `store_entry` takes it without a reader.
  const Entry saved_entry{kStart - 1000, "\"old\"",
                          R"([{"repo":"o/r","number":1,"title":"old","author":"a","draft":false,)"
                          R"("branch":"","updated_at":"","comments":0,"url":""}])"};
  for (const auto& c : kCases) {
    for (bool with_saved : {false, true}) {
      SCOPED_TRACE(c.name + (with_saved ? ", saved" : ""));
      AccountFixture fx;
      if (!c.gh_tail.empty()) fx.gh_ends(c.gh_tail);
      fx.answer(c.answer);
      auto account = fx.account();
      if (with_saved) account->store_entry("o/r|pulls", saved_entry);
      const auto got = account->repo_pulls("o/r", false);
      // Covers every case without a saved list, and a missing gh even with one.
      if (!with_saved || !c.keeps_saved) {
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), c.text);
        continue;
      }
      ASSERT_TRUE(got) << got.error();
      EXPECT_EQ(got->notice, c.text);
      // A failed call must not count as a confirmation, so the old time stays.
      EXPECT_EQ(got->fetched_at, saved_entry.fetched_at);
      ASSERT_EQ(got->items.size(), 1u);
      EXPECT_EQ(got->items[0].title, "old");
    }
  }
}

TEST(AccountQueries, LoginAndRepositorySummary) {
  AccountFixture fx;
  auto account = fx.account();
  // One second short of the hour, so the login comes from the cache and gh is not run.
  account->store_entry("user", {kStart - 3599, "", "\"octo\""});
  EXPECT_EQ(account->probe(), "octo");
  EXPECT_TRUE(fx.runs().empty());

  const std::string not_said = "gh did not say which account it is signed in as.";
  // One character too many, a character outside the set, and no characters at all.
  for (std::string login : {std::string(40, 'a'), std::string("oc_to"), std::string()}) {
    SCOPED_TRACE(login);
    // A refused login has already been saved by then, so each round moves on a full hour to make
    // `probe` ask again.
    fx.advance(3600);
    fx.answer(200, "", R"({"login":")" + login + R"("})");
    const auto probed = account->probe();
    ASSERT_FALSE(probed);
    EXPECT_EQ(probed.error(), (GhState{GhState::Kind::Failed, not_said, {}}));
  }
  // 39 characters is the longest login accepted.
  fx.advance(3600);
  fx.answer(200, "", R"({"login":")" + std::string(39, 'b') + R"("})");
  EXPECT_EQ(account->probe(), std::string(39, 'b'));
  EXPECT_EQ(account->saved_login(), std::string(39, 'b'));

  // A login is saved at this point, yet a missing gh is still reported under its own kind.
  fx.advance(3600);
  fx.gh_ends("exit 127\n");
  EXPECT_EQ(account->probe().error().kind, GhState::Kind::NotInstalled);

  // Puts the fake back to printing its answer file after the exit code used above.
  fx.gh_ends("cat \"$d/answer\"\n");
  fx.answer(200, "", R"({"data":{"repository":null}})");
  EXPECT_EQ(account->repo_summary("o/r", false).error(),
            "GitHub has no repository `o/r` for this account.");
  // Compares the whole query text, so a lost space where the pieces are joined would show.
  EXPECT_EQ(fx.runs().back(),
            "api -i graphql -f query=query { repository(owner: \"o\", name: \"r\") { nameWithOwner "
            "description isPrivate isFork isArchived pushedAt url stargazerCount primaryLanguage "
            "{ name } defaultBranchRef { name } issues(states: OPEN) { totalCount } "
            "pullRequests(states: OPEN) { totalCount } } }");
  auto db = korvo_db::Db::at(fx.config.path());
  // The missing repository is saved as an empty list, so asking again within the freshness limit
  // gives the same error without gh.
  EXPECT_EQ(load_cache(db)->at("o/r|summary").body, "[]");
  EXPECT_EQ(account->saved_runs("o/r"), std::nullopt);
}

TEST(AccountQueries, DetailsAreKeptForTwoMinutes) {
  AccountFixture fx;
  fx.detail(R"({"number":7,"title":"Seven","url":"https://github.com/o/r/pull/7","body":"b"})");
  auto account = fx.account();
  const auto first = account->pull_detail("o/r", 7, false);
  ASSERT_TRUE(first) << first.error();
  // 119 seconds is inside the limit. The refresh that follows asks anyway and stores a new time,
  // from which the next 120 seconds count; at exactly 120 the detail has expired.
  fx.advance(119);
  EXPECT_TRUE(account->pull_detail("o/r", 7, false));
  EXPECT_EQ(fx.runs().size(), 1u);
  EXPECT_TRUE(account->pull_detail("o/r", 7, true));
  EXPECT_EQ(fx.runs().size(), 2u);
  fx.advance(120);
  EXPECT_TRUE(account->pull_detail("o/r", 7, false));
  EXPECT_EQ(fx.runs().size(), 3u);
  EXPECT_TRUE(fx.runs()[0].starts_with("pr view 7 --json ")) << fx.runs()[0];
  // An issue under the same number is its own detail.
  EXPECT_TRUE(account->issue_detail("o/r", 7, false));
  EXPECT_EQ(fx.runs().size(), 4u);
}

// Four threads refresh the list while four write the back-off, and all of them read the saved
// items, so both locks and the database are used at once. Calls to gh are not counted, because
// several threads may miss before the first answer is stored.
TEST(AccountQueries, ManyThreadsShareOneAccount) {
  AccountFixture fx;
  fx.answer(200, "ETag: \"e\"\r\n", kRestPulls);
  auto account = fx.account();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        if (t % 2 == 0) {
          EXPECT_TRUE(account->repo_pulls("o/r", true));
        } else {
          // A deadline of 0 is never ahead of the clock, so these writes do not block the
          // refreshes.
          account->set_backoff(0);
        }
        (void)account->saved_items("o/r|pulls");
      }
    });
  }
  // All threads must have ended before the final checks, which then see one intact list.
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(account->saved_items("o/r|pulls"));
  EXPECT_EQ(account->saved_items("o/r|pulls")->items.size(), 1u);
}

}  // namespace
}  // namespace korvo_client::github
