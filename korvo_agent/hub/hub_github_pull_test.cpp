// Tests of the "hub.gh." methods that propose on this computer: a pull request's draft and its
// creation (the stand-in `gh` and the checkout are in gh_test_support.h).
#include <gtest/gtest.h>

#include <string>

#include "korvo_agent/hub/gh_test_support.h"
#include "korvo_agent/hub/host_test_support.h"
#include "korvo_client/commit_test_support.h"

namespace korvo_agent::hub {
namespace {

using korvo_client::commit_fixture::git;
using testing_support::failure_of;
using testing_support::GhNet;
using testing_support::HostNet;
using testing_support::kBranch;

// A draft only proposes: it reads the branch, its commits and an open pull request, and has
// `needs_push` say what a create would do first.
TEST(HubGithubPullDraft, ProposesFromTheBranchAndRefusesADetachedHeadAndTheBase) {
  {
    GhNet g;
    g.checkout();
    const Json reply = g.ask("hub.gh.pull_draft", Json::object());
    // With two commits the title is made from the branch name: `fix/login-page_layout` loses the
    // part up to the slash, its dash and underscore become spaces, and the first letter is raised.
    // The commits are listed newest first.
    const Json want{{"branch", kBranch},
                    {"base", "main"},
                    {"title", "Login page layout"},
                    {"commits", {"Step 2", "Step 1"}},
                    {"needs_push", true},
                    {"existing", nullptr}};
    EXPECT_EQ(reply["result"], want) << reply.dump();
    // The search for an existing pull request takes the branch as head and asks for one open entry
    // at most.
    EXPECT_EQ(g.last_call(),
              "[pr][list][--head][fix/login-page_layout][--state][open][--limit][1][--json]"
              "[number,title,state,author,labels,updatedAt,url,isDraft,headRefName,"
              "baseRefName,reviewDecision]");

    // This drops "Step 2". With a single commit left, its subject is the title, not the branch
    // name.
    git(g.repo, {"reset", "-q", "--hard", "HEAD~1"});
    // The entry without a number is passed over, so number 7 is the existing one.
    g.answer("pr", "list", R"([{"title":"no number"},{"number":7,"title":"Open one"}])");
    const Json one = g.ask("hub.gh.pull_draft", Json::object())["result"];
    EXPECT_EQ(one["title"], "Step 1");
    EXPECT_EQ(one["commits"], (Json{"Step 1"}));
    EXPECT_EQ(one["existing"]["number"], 7);

    git(g.repo, {"checkout", "-q", "--detach"});
    EXPECT_EQ(
        HostNet::error_of(g.ask("hub.gh.pull_draft", Json::object())),
        failure_of("gh_failed", "The checkout is on a detached HEAD; switch to a branch first."));
    // A create is refused on a detached HEAD as well, but as a branch called `HEAD`, in words of
    // its own.
    EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}})),
              failure_of("gh_failed",
                         "`HEAD` can't be submitted into `main`; switch to another branch."));
  }
  {
    GhNet g;
    // Here the checkout is on the base branch itself, so there is nothing to propose.
    g.checkout("main");
    EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.pull_draft", Json::object())),
              failure_of("gh_failed",
                         "You're on `main`; switch to a branch with changes to "
                         "submit a pull request."));
  }
}

// The first create has to push, the second finds everything pushed; the steps share one checkout
// and must stay in this order.
TEST(HubGithubPullCreate, PushesABranchWithoutUpstreamThenCreatesWithTheBodyOnInput) {
  GhNet g;
  g.checkout();
  // The address is picked out from below a line of progress text, and the number 42 is taken from
  // its end.
  g.answer("pr", "create", "Creating pull request…\nhttps://github.com/octo/app/pull/42\n");
  const Json reply = g.ask("hub.gh.pull_create", {{"title", "  Login page layout "},
                                                  {"base", "main"},
                                                  {"body", "Fixes the layout.\n  Indented\n"}});
  EXPECT_EQ(
      reply["result"],
      (Json{{"url", "https://github.com/octo/app/pull/42"}, {"number", 42}, {"pushed", true}}))
      << reply.dump();
  // Equal hashes on both sides prove that the push took the current commit to the origin, and the
  // next check that it set the upstream.
  EXPECT_EQ(git(g.origin, {"rev-parse", std::string(kBranch)}), git(g.repo, {"rev-parse", "HEAD"}));
  EXPECT_EQ(git(g.repo, {"rev-parse", "--abbrev-ref", "@{upstream}"}),
            "origin/fix/login-page_layout\n");
  // The title reaches `gh` trimmed; the body goes to its input with its indentation and last
  // newline.
  EXPECT_EQ(g.last_call(),
            "[pr][create][--title][Login page layout][--body-file][-][--base][main]"
            "[--head][fix/login-page_layout]");
  EXPECT_EQ(g.last_stdin(), "Fixes the layout.\n  Indented\n");

  // Now the upstream has every commit: no push, and a gh that prints no address.
  g.answer("pr", "create", "done\n");
  const Json again =
      g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}, {"draft", true}});
  // Without an address the create still counts as done: the address is empty and the number null.
  EXPECT_EQ(again["result"], (Json{{"url", ""}, {"number", nullptr}, {"pushed", false}}))
      << again.dump();
  EXPECT_TRUE(g.last_call().ends_with("[--draft]")) << g.last_call();

  // Both outputs are empty, so the message falls back on the command and its exit status.
  g.answer("pr", "create", "", "", 1);
  EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}})),
            failure_of("gh_failed", "gh pr create failed (exit 1)"));
}

}  // namespace
}  // namespace korvo_agent::hub
