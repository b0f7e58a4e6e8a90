// Tests of a checkout's GitHub views: the origin's owner/name from real git remotes, the retry
// of a view with the origin's owner/name, and the pure helpers of the pull request proposal.
#include "korvo_client/github/repo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "korvo_client/commit_test_support.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::github {
namespace {

namespace fs = std::filesystem;
using korvo_client::commit_fixture::git;
using korvo_client::commit_fixture::IsolatedGit;
using korvo_testing::read_file;
using korvo_testing::write_file;

// Runs origin_slug() against a real repository whose origin is rewritten for each case. The table
// covers both URL forms, host case, doubled and trailing slashes, a port, too few and too many
// path parts, another host and a local path. One GhRepo serves all the cases, because the slug is
// asked of git anew on each call.
TEST(OriginSlug, OwnerAndNameOnlyFromTheGithubHost) {
  IsolatedGit env;
  korvo_testing::TempDir dir;
  git(dir.path(), {"init", "-q"});
  // `git remote set-url` fails on a remote that doesn't exist, so one is added before the loop
  // changes it.
  git(dir.path(), {"remote", "add", "origin", "https://github.com/o/n"});
  const GhRepo repo{dir.path().string(), "gh", std::nullopt, std::nullopt};
  const std::string kRejected = "This checkout's remote is not on github.com: ";
  const struct {
    std::string url;
    std::string want;  // the slug, or the error
    bool ok;
  } kCases[] = {
      {"https://github.com/Octo/App.git/", "Octo/App", true},
      {"git@GitHub.com:octo/app.git", "octo/app", true},
      {"ssh://git@github.com//octo/app", "octo/app", true},
      {"https://github.com:443/octo/app", kRejected + "https://github.com:443/octo/app", false},
      {"https://github.com/octo", kRejected + "https://github.com/octo", false},
      {"https://github.com/octo/app/extra", kRejected + "https://github.com/octo/app/extra", false},
      {"https://gitlab.com/octo/app", kRejected + "https://gitlab.com/octo/app", false},
      {"/srv/git/app", kRejected + "/srv/git/app", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    git(dir.path(), {"remote", "set-url", "origin", c.url});
    const auto slug = repo.origin_slug();
    EXPECT_EQ(slug.has_value(), c.ok);
    // `want` holds either the slug or the whole error text, so one comparison covers both
    // outcomes; the line above makes sure it was the expected one.
    EXPECT_EQ(slug ? *slug : slug.error(), c.want);
  }
}

// A stub gh stands in for the real one. It appends its arguments to "calls", then either echoes
// them as JSON when "-R" is among them or prints the complaint and exits with 1. The answer
// therefore shows which arguments the successful call had.
TEST(GhRepoView, AComplaintAboutSeveralRemotesIsAskedAgainWithTheOrigin) {
  IsolatedGit env;
  korvo_testing::TempDir dir;
  git(dir.path(), {"init", "-q"});
  git(dir.path(), {"remote", "add", "origin", "https://github.com/octo/app"});
  // Without -R it complains as gh does; with it, it answers with its words.
  write_file(
      dir.path() / "bin" / "gh",
      "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + (dir.path() / "calls").string() +
          "'\ncase \"$*\" in *-R*) printf '{\"words\":\"%s\"}' \"$*\" ;; *) echo 'X multiple "
          "remotes detected. Run gh repo set-default' >&2; exit 1 ;; esac\n");
  ::chmod((dir.path() / "bin" / "gh").c_str(), 0755);
  // The stub's folder comes first so that it wins over an installed gh; command_script only
  // appends to PATH, which keeps that order. The system folders stay because git and the stub's
  // own tools are still needed.
  korvo_testing::ScopedEnv path{{"PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin"}};

  const GhRepo found{dir.path().string(), "gh", std::nullopt, std::nullopt};
  const auto answer = found.view({"issue", "list"});
  ASSERT_TRUE(answer) << answer.error();
  // The first call, "issue list", failed; these are the words of the second, with the flag put
  // after the original arguments.
  EXPECT_EQ((*answer)["words"], "issue list -R octo/app");

  // A repository named up front is never asked again.
  const GhRepo named{dir.path().string(), "gh", std::nullopt, "other/one"};
  // The stub appends, so the two calls of the first half must go before the next view is counted.
  fs::remove(dir.path() / "calls");
  ASSERT_TRUE(named.view({"issue", "list"}));
  // Comparing the whole file proves that gh ran exactly once, with the given name and not the
  // origin's octo/app.
  EXPECT_EQ(read_file(dir.path() / "calls"), "issue list -R other/one\n");
}

TEST(PullProposalHelpers, TitleFromTheBranchAndNumberFromTheAddress) {
  const struct {
    std::string_view branch;
    std::string_view title;
  } kTitles[] = {{"fix/login-page_layout", "Login page layout"},
                 {"feature/ß-rules", "SS rules"},
                 {"plain", "Plain"},
                 {"wip/--_", "wip/--_"},
                 {"trailing/", "trailing/"}};
  // The last two branches have no letters after their final slash to make a title from, and the
  // whole branch is expected back. "ß" has the two-letter capital "SS", so a title can gain
  // letters.
  for (const auto& c : kTitles) {
    SCOPED_TRACE(c.branch);
    EXPECT_EQ(title_from_branch(c.branch), c.title);
  }
  const struct {
    std::string_view url;
    std::optional<std::uint64_t> number;
  } kNumbers[] = {{"https://github.com/o/n/pull/42", 42},
                  {"https://github.com/o/n/pull/+7", 7},
                  {"https://github.com/o/n/pull/", std::nullopt},
                  {"https://github.com/o/n/pull/4x", std::nullopt},
                  {"https://github.com/o/n/pull/-4", std::nullopt},
                  {"https://github.com/o/n/pull/99999999999999999999", std::nullopt}};
  // A leading plus is accepted, while a minus, a trailing letter or no digits give none. The
  // twenty nines exceed the 64-bit maximum of 18446744073709551615 and must give none, not a
  // wrapped number.
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(number_from_url(c.url), c.number);
  }
}

}  // namespace
}  // namespace korvo_client::github
