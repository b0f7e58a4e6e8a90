// Tests of the "hub.gh." methods that read on this computer: the params as the hub reads them
// and the status with its advice (the stand-in `gh` and the checkout are in gh_test_support.h;
// a pull request's draft and creation are in hub_github_pull_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvo_agent/hub/gh_test_support.h"
#include "korvo_agent/hub/host_test_support.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
using testing_support::failure_of;
using testing_support::GhNet;
using testing_support::HostNet;
using testing_support::kBranch;

// A list's params are put right where they can be, while a bad number, an empty text or a blank
// path is refused.
TEST(HubGithubParams, ListsAndNumbersAndTextsReadAsTheHubReadsThem) {
  GhNet g;
  fs::create_directories(g.repo);
  g.answer("issue", "list", "[]");
  // The field list is the same for each `issues` call, so the cases spell out only the state and
  // the limit.
  const std::string kIssueFields = "[--json][number,title,state,author,labels,updatedAt,url,body]";
  // The state is matched without regard to case, and 5 falls back to "open". The limit is held
  // between 1 and 100, so 0 gives 1 and 500 gives 100, and it is 30 when left out. As a number, 0,
  // -1, 2.5 and the text "12" are all refused. With a blank title and an empty base, the title is
  // the one reported.
  const struct {
    std::string_view method;
    std::string params;
    std::string want_call;  // the stand-in's recorded words, when gh runs
    Json want_error;        // else the error
  } kCases[] = {
      {"hub.gh.issues", R"({"state":"OPEN","limit":100})",
       "[issue][list][--state][open][--limit][100]" + kIssueFields, nullptr},
      {"hub.gh.issues", R"({"state":5,"limit":0})",
       "[issue][list][--state][open][--limit][1]" + kIssueFields, nullptr},
      {"hub.gh.issues", R"({"state":"closed","limit":500})",
       "[issue][list][--state][closed][--limit][100]" + kIssueFields, nullptr},
      {"hub.gh.issues", R"({"state":"all"})",
       "[issue][list][--state][all][--limit][30]" + kIssueFields, nullptr},
      {"hub.gh.issue", R"({"number":0})", "",
       failure_of("bad_request", "`number` must be an issue or pull request number")},
      {"hub.gh.pull", R"({"number":-1})", "",
       failure_of("bad_request", "`number` must be an issue or pull request number")},
      {"hub.gh.issue_comment", R"({"number":2.5,"body":"x"})", "",
       failure_of("bad_request", "`number` must be an issue or pull request number")},
      {"hub.gh.pull_comment", R"({"number":"12","body":"x"})", "",
       failure_of("bad_request", "`number` must be an issue or pull request number")},
      {"hub.gh.issue_comment", R"({"number":12,"body":"   "})", "",
       failure_of("bad_request", "`body` is empty")},
      {"hub.gh.pull_create", R"({"title":" ","base":""})", "",
       failure_of("bad_request", "`title` is empty")},
      {"hub.gh.pull_create", R"({"title":"Fix","base":"  "})", "",
       failure_of("bad_request", "`base` must name the branch to merge into")},
      {"hub.gh.repos", R"({})", "", failure_of("unsupported", "unknown method hub.gh.repos")},
      {"hub.gh.issues", R"({"path":"   "})", "",
       failure_of("bad_request", "`path` must be the checkout's directory")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.params);
    // The log of calls is removed before each case, or a refused request would seem to have run
    // the `gh` of an earlier one.
    fs::remove(g.state / "calls");
    const Json reply = g.ask(c.method, korvo_client::parse_json(c.params).value());
    // A null `want_error` marks the cases in which `gh` runs. They are all `issues` calls, so the
    // one answer "[]" set above serves each of them.
    if (c.want_error.is_null()) {
      EXPECT_EQ(reply["result"], (Json{{"issues", Json::array()}})) << reply.dump();
      EXPECT_EQ(g.last_call(), c.want_call);
    } else {
      EXPECT_EQ(HostNet::error_of(reply), c.want_error);
      // The refusal has to come before `gh` is started, not just replace its answer.
      EXPECT_EQ(g.calls(), std::vector<std::string>{}) << "gh ran for a refused request";
    }
  }
}

// Failures of `gh` are told as a state with advice inside a normal result, so a client reads the
// same three members whatever happened.
TEST(HubGithubStatus, ReadyGivesTheRepositoryAndEveryFailureItsStateAndAdvice) {
  GhNet g;
  fs::create_directories(g.repo);
  // WRITE, ADMIN and MAINTAIN allow writing and READ does not.
  const struct {
    std::string permission;
    bool can_write;
  } kPermissions[] = {{"WRITE", true}, {"ADMIN", true}, {"MAINTAIN", true}, {"READ", false}};
  for (const auto& p : kPermissions) {
    SCOPED_TRACE(p.permission);
    // The answer leaves out `hasIssuesEnabled`, and the result below still has `issues_enabled`
    // true: a missing value counts as enabled.
    g.answer("repo", "view",
             R"({"nameWithOwner":"octo/app","url":"https://github.com/octo/app",)"
             R"("defaultBranchRef":{"name":"trunk"},"viewerPermission":")" +
                 p.permission + R"("})");
    const Json reply = g.ask("hub.gh.status", Json::object());
    // The default branch is "trunk" here, so a fixed "main" in the hub would be noticed.
    const Json want_repo{{"name", "octo/app"},
                         {"url", "https://github.com/octo/app"},
                         {"default_branch", "trunk"},
                         {"can_write", p.can_write},
                         {"issues_enabled", true}};
    EXPECT_EQ(reply["result"], (Json{{"state", "ready"}, {"repo", want_repo}, {"advice", nullptr}}))
        << reply.dump();
  }
  EXPECT_EQ(g.last_call(),
            "[repo][view][--json]"
            "[nameWithOwner,url,defaultBranchRef,viewerPermission,hasIssuesEnabled]");

  // Each case sets what `gh` writes to standard error and its exit status: 127 when the shell
  // finds no `gh`, 4 when it is signed out, 1 outside a repository.
  const struct {
    std::string_view what;
    std::string err;
    int code;
    std::string state;
    std::string advice;
  } kFailures[] = {
      {"gh missing", "sh: gh: not found", 127, "missing",
       "GitHub CLI is not installed on this machine. Install it from https://cli.github.com "
       "(`sudo apt install gh`), then run `gh auth login`."},
      {"signed out", "To get started with GitHub CLI, please run:  gh auth login\nmore", 4,
       "signed_out",
       "GitHub CLI is not signed in on this machine. Run `gh auth login` in a terminal there. "
       "gh said: To get started with GitHub CLI, please run:  gh auth login"},
      {"outside a repository",
       "failed to run git: fatal: not a git repository (or any of the parent directories): .git", 1,
       "no_repo", "This folder is not a git repository."},
  };
  for (const auto& f : kFailures) {
    SCOPED_TRACE(f.what);
    // The new answer replaces the successful one from the loop above, for the same `repo view`
    // command.
    g.answer("repo", "view", "", f.err, f.code);
    const Json reply = g.ask("hub.gh.status", Json::object());
    // The signed-out advice quotes only the first line `gh` wrote, so "more" is gone. The
    // repository is null in each failure.
    EXPECT_EQ(reply["result"], (Json{{"state", f.state}, {"repo", nullptr}, {"advice", f.advice}}))
        << reply.dump();
  }
}

}  // namespace
}  // namespace korvo_agent::hub
