// Tests of the "hub.gh." methods that post and read records, on this computer and on the saved
// machine "beta" reached through fake-ssh, and their time limits (the stand-in `gh` and the
// checkout are in gh_test_support.h).
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <string>

#include "korvo_agent/hub/gh_test_support.h"
#include "korvo_agent/hub/host_test_support.h"
#include "korvo_client/commit_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
using korvo_client::commit_fixture::git;
using korvo_testing::read_file;
using testing_support::failure_of;
using testing_support::GhNet;
using testing_support::HostNet;
using testing_support::kBranch;

// The body travels on standard input, as `--body-file -` asks, so its quotes, `$(id)` and
// backticks never become part of a command line. Its outer spaces and final newline survive, while
// the address `gh` prints is trimmed.
TEST(HubGithubComments, BodyGoesUntrimmedToInputAndTheAddressComesBackTrimmed) {
  GhNet g;
  fs::create_directories(g.repo);
  g.answer("issue", "comment", "  https://github.com/octo/app/issues/3#issuecomment-1\n");
  const Json reply =
      g.ask("hub.gh.issue_comment", {{"number", 3}, {"body", "  Looks good; $(id) `x`\n"}});
  EXPECT_EQ(reply["result"], (Json{{"url", "https://github.com/octo/app/issues/3#issuecomment-1"}}))
      << reply.dump();
  EXPECT_EQ(g.last_call(), "[issue][comment][3][--body-file][-]");
  EXPECT_EQ(g.last_stdin(), "  Looks good; $(id) `x`\n");

  // With nothing on standard error the message is made from the command and its exit status; with
  // some text there, as in the next case, that text is the message, less its final newline.
  g.answer("issue", "comment", "", "", 1);
  EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.issue_comment", {{"number", 3}, {"body", "x"}})),
            failure_of("gh_failed", "gh issue comment failed (exit 1)"));
  g.answer("pr", "comment", "", "could not add comment: HTTP 422\n", 1);
  EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.pull_comment", {{"number", 4}, {"body", "x"}})),
            failure_of("gh_failed", "could not add comment: HTTP 422"));
  EXPECT_EQ(g.last_call(), "[pr][comment][4][--body-file][-]");
}

TEST(HubGithubDetails, PullAndIssueComeBackAsTheirRecords) {
  GhNet g;
  fs::create_directories(g.repo);
  // The record has gaps and odd values on purpose: an unnamed label, an author without a login, a
  // hidden comment and a negative count.
  g.answer("pr", "view", R"({"number":9,"title":"T","state":"OPEN","isDraft":true,
    "author":{"login":"ada"},"headRefName":"h","baseRefName":"main","reviewDecision":"",
    "labels":[{"name":"bug","color":"d73a4a"},{"name":""}],"updatedAt":"u","url":"w",
    "body":"a\r\nb","comments":[{"author":{},"body":"c","createdAt":"t","url":"cu"},
    {"isMinimized":true,"body":"hidden"}],"additions":3,"deletions":-1,"changedFiles":2,
    "mergeable":"MERGEABLE","statusCheckRollup":[{"conclusion":"SUCCESS"},
    {"conclusion":"","state":"PENDING"},{"status":"COMPLETED","conclusion":"CANCELLED"}]})");
  const Json pull = g.ask("hub.gh.pull", {{"number", 9}});
  // The unnamed label and the minimized comment are dropped, the missing login becomes "ghost", -1
  // deletions become 0 and the body's CR LF becomes LF. Of the checks, SUCCESS is passed, an empty
  // conclusion with the state PENDING is pending, and CANCELLED is failed, which makes one of
  // each.
  EXPECT_EQ(pull["result"].dump(),
            R"({"pull":{"number":9,"title":"T","state":"OPEN","draft":true,"author":"ada",)"
            R"("head":"h","base":"main","review":"","labels":[{"name":"bug","color":"d73a4a"}],)"
            R"("updated_at":"u","url":"w"},"body":"a\nb","comments":[{"author":"ghost",)"
            R"("body":"c","created_at":"t","url":"cu"}],"additions":3,"deletions":0,)"
            R"("changed_files":2,"mergeable":"MERGEABLE",)"
            R"("checks":{"passed":1,"failed":1,"pending":1}})");

  g.answer("issue", "view", R"({"number":5,"title":"I","state":"OPEN","body":"x\r\n",
    "assignees":[{"login":"bo"},{"login":""}],"createdAt":"c","comments":[]})");
  const Json issue = g.ask("hub.gh.issue", {{"number", 5}});
  // Missing texts become empty ones and missing labels an empty list. Unlike a pull request's, the
  // body sits inside the record, and the assignee with an empty login is left out.
  EXPECT_EQ(issue["result"].dump(),
            R"({"issue":{"number":5,"title":"I","state":"OPEN","author":"ghost","labels":[],)"
            R"("updated_at":"","url":"","body":"x\n"},"assignees":["bo"],"created_at":"c",)"
            R"("comments":[]})");

  // The number is the one gap that is not filled in: without it the whole request fails.
  g.answer("issue", "view", R"({"title":"no number"})");
  EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.issue", {{"number", 5}})),
            failure_of("gh_failed", "gh returned an issue without a number"));
}

TEST(HubGithubMachine, AQuotedCheckoutPathOnBetaIsOneWordAndAMissingOneIsNamed) {
  GhNet g;
  // This ssh hands its arguments unchanged to fake-ssh, so the remote command still goes through
  // its quoting.
  g.h.net.write_ssh("exec '" + std::string(FAKE_SSH_PATH) + "' \"$@\"");
  // Split at the spaces, cut at the quote or with `$(id)` run, this name would lead to another
  // folder than the one recorded in `dirs`.
  const fs::path odd = g.h.dir() / "it's $(id) here";
  fs::create_directories(odd);
  const Json reply = g.ask("hub.gh.status", {{"path", odd.string()}}, "beta");
  EXPECT_EQ(reply["result"]["state"], "ready") << reply.dump();
  EXPECT_EQ(read_file(g.state / "dirs"), odd.string() + "\n");

  const fs::path missing = g.h.dir() / "gone";
  const Json none = g.ask("hub.gh.status", {{"path", missing.string()}}, "beta");
  // A missing folder is a normal result with a state and advice, not an error reply.
  EXPECT_EQ(none["result"], (Json{{"state", "no_repo"},
                                  {"repo", nullptr},
                                  {"advice", "no such directory: " + missing.string()}}))
      << none.dump();
  // The one call is from the first request.
  EXPECT_EQ(g.calls().size(), 1u) << "gh ran in a missing folder";
}

// Signal 0 sends nothing and only asks whether the pid exists. A zombie still exists, so ESRCH
// means the child has ended and was waited for. `errno` is meaningful only after `kill` has
// failed, hence the order of the two tests.
bool gone(const fs::path& pid_file) {
  const pid_t pid = std::stoi(read_file(pid_file));
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The two requests wait side by side, so the test takes about 30 seconds instead of 25 + 30 = 55.
TEST(HubGithubTimeLimits, AReadStopsWaitingAt25sAndACreateGetsTheCommandLimitAt30s) {
  GhNet g;
  g.checkout(kBranch, 1);
  // With the branch pushed and its upstream set, the create has nothing to push and its time goes
  // to `gh`.
  git(g.repo, {"push", "-q", "--set-upstream", "origin", "HEAD"});
  g.sleep_on("issue", "list");
  g.sleep_on("pr", "create");
  const auto started = std::chrono::steady_clock::now();
  // `std::launch::async` makes the read start now on its own thread; a deferred one would run only
  // at `get`, after the create. Both requests are given 60 seconds, more than either limit, so it
  // is the hub that gives up first.
  auto read = std::async(std::launch::async, [&] {
    return g.ask("hub.gh.issues", Json::object(), "local", std::chrono::seconds(60));
  });
  const Json create = g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}}, "local",
                            std::chrono::seconds(60));
  const Json listed = read.get();
  // A read that runs out of time has its own code, "timeout"; a create reports "gh_failed" like
  // its other failures.
  EXPECT_EQ(HostNet::error_of(listed), failure_of("timeout", "GitHub did not answer in time"));
  EXPECT_EQ(HostNet::error_of(create), failure_of("gh_failed", "GitHub did not answer in time."));
  const auto took = std::chrono::steady_clock::now() - started;
  // The create cannot end before its 30 seconds, and staying under 40 shows that the two waits
  // overlapped.
  EXPECT_GE(took, std::chrono::seconds(30));
  EXPECT_LT(took, std::chrono::seconds(40));
  // The killed child has been reaped: no zombie is left under its pid.
  EXPECT_TRUE(gone(g.pid_file("pr", "create")));
}

}  // namespace
}  // namespace korvo_agent::hub
