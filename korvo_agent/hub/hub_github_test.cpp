// Tests of the "hub.gh." methods: a stand-in `gh` on PATH that records its words, its folder and
// its standard input and answers from fixture files, real `git` in a checkout with a bare origin,
// on this computer and on the saved machine "beta" reached through fake-ssh.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <future>
#include <sstream>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_client/commit_test_support.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
using korvo_client::commit_fixture::commit_all;
using korvo_client::commit_fixture::git;
using korvo_client::commit_fixture::IsolatedGit;
using korvo_testing::read_file;
using korvo_testing::write_file;
using testing_support::failure_of;
using testing_support::HostNet;
using testing_support::write_script;

constexpr std::string_view kBranch = "fix/login-page_layout";

// The stand-in gh: each call appends its words, each in brackets, to `calls`, its folder to
// `dirs` and its standard input to `stdin.N`; then it answers from the files named after its
// first two words: `.sleep` (note the pid, then sleep), `.out`, `.err`, `.code`.
void write_gh(const fs::path& bin, const fs::path& state) {
  const std::string s = "'" + state.string() + "'";
  write_script(
      bin / "gh",
      "n=$(cat " + s + "/count 2>/dev/null || echo 0); n=$((n+1))\n" + "echo $n > " + s +
          "/count\n" + "printf '[%s]' \"$@\" >> " + s + "/calls; echo >> " + s + "/calls\n" +
          "pwd >> " + s + "/dirs\n" + "cat > " + s + "/stdin.$n\n" + "a=" + s + "/answer/$1-$2\n" +
          "if [ -f \"$a.sleep\" ]; then echo $$ > \"$a.pid\"; exec sleep 100; fi\n" +
          "[ -f \"$a.out\" ] && cat \"$a.out\"\n" + "[ -f \"$a.err\" ] && cat \"$a.err\" >&2\n" +
          "exit $(cat \"$a.code\" 2>/dev/null || echo 0)\n");
}

struct GhNet {
  IsolatedGit git_env;
  korvo_testing::TempDir bin;
  HostNet h{{.path_prefix = bin.path()}};
  fs::path state = h.dir() / "gh";
  fs::path origin = h.dir() / "origin.git";
  fs::path repo = h.dir() / "repo";

  GhNet() {
    fs::create_directories(state / "answer");
    write_gh(bin.path(), state);
    answer("repo", "view",
           R"({"nameWithOwner":"octo/app","url":"https://github.com/octo/app",)"
           R"("defaultBranchRef":{"name":"main"},"viewerPermission":"WRITE"})");
    answer("pr", "list", "[]");
  }

  // The checkout: main pushed to the bare origin, then `branch` with `commits` new commits.
  void checkout(std::string_view branch = kBranch, int commits = 2) {
    git(h.dir(), {"init", "-q", "--bare", "-b", "main", origin.string()});
    fs::create_directories(repo);
    git(repo, {"init", "-q", "-b", "main"});
    git(repo, {"remote", "add", "origin", origin.string()});
    write_file(repo / "a.txt", "a\n");
    commit_all(repo, "Start");
    git(repo, {"push", "-q", "origin", "main"});
    if (branch == "main") return;
    git(repo, {"checkout", "-q", "-b", std::string(branch)});
    for (int i = 1; i <= commits; ++i) {
      write_file(repo / "a.txt", std::string(i, 'b'));
      commit_all(repo, "Step " + std::to_string(i));
    }
  }

  void answer(std::string_view first, std::string_view second, std::string_view out,
              std::string_view err = "", int code = 0) const {
    const fs::path a = state / "answer" / (std::string(first) + "-" + std::string(second));
    write_file(fs::path(a.string() + ".out"), out);
    write_file(fs::path(a.string() + ".err"), err);
    write_file(fs::path(a.string() + ".code"), std::to_string(code));
  }
  void sleep_on(std::string_view first, std::string_view second) const {
    write_file(state / "answer" / (std::string(first) + "-" + std::string(second) + ".sleep"), "");
  }
  fs::path pid_file(std::string_view first, std::string_view second) const {
    return state / "answer" / (std::string(first) + "-" + std::string(second) + ".pid");
  }

  Json ask(std::string_view method, Json params, std::string_view machine = "local",
           std::chrono::seconds wait = std::chrono::seconds(20)) const {
    if (params.is_object() && !params.contains("path")) params["path"] = repo.string();
    const Json request{{"id", 1}, {"method", method}, {"params", params}, {"machine", machine}};
    return korvo_client::parse_json_or_discarded(h.net.ask(0, request.dump(), true, wait));
  }
  // Each call's words, one line per call.
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(state / "calls"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string last_call() const {
    const auto all = calls();
    return all.empty() ? std::string() : all.back();
  }
  std::string last_stdin() const {
    std::string n = read_file(state / "count");
    while (!n.empty() && n.back() == '\n') n.pop_back();
    return read_file(state / ("stdin." + n));
  }
};

TEST(HubGithubParams, ListsAndNumbersAndTextsReadAsTheHubReadsThem) {
  GhNet g;
  fs::create_directories(g.repo);
  g.answer("issue", "list", "[]");
  const std::string kIssueFields = "[--json][number,title,state,author,labels,updatedAt,url,body]";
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
    fs::remove(g.state / "calls");
    const Json reply = g.ask(c.method, Json::parse(c.params));
    if (c.want_error.is_null()) {
      EXPECT_EQ(reply["result"], (Json{{"issues", Json::array()}})) << reply.dump();
      EXPECT_EQ(g.last_call(), c.want_call);
    } else {
      EXPECT_EQ(HostNet::error_of(reply), c.want_error);
      EXPECT_EQ(g.calls(), std::vector<std::string>{}) << "gh ran for a refused request";
    }
  }
}

TEST(HubGithubStatus, ReadyGivesTheRepositoryAndEveryFailureItsStateAndAdvice) {
  GhNet g;
  fs::create_directories(g.repo);
  const struct {
    std::string permission;
    bool can_write;
  } kPermissions[] = {{"WRITE", true}, {"ADMIN", true}, {"MAINTAIN", true}, {"READ", false}};
  for (const auto& p : kPermissions) {
    SCOPED_TRACE(p.permission);
    g.answer("repo", "view",
             R"({"nameWithOwner":"octo/app","url":"https://github.com/octo/app",)"
             R"("defaultBranchRef":{"name":"trunk"},"viewerPermission":")" +
                 p.permission + R"("})");
    const Json reply = g.ask("hub.gh.status", Json::object());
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
    g.answer("repo", "view", "", f.err, f.code);
    const Json reply = g.ask("hub.gh.status", Json::object());
    EXPECT_EQ(reply["result"], (Json{{"state", f.state}, {"repo", nullptr}, {"advice", f.advice}}))
        << reply.dump();
  }
}

TEST(HubGithubPullDraft, ProposesFromTheBranchAndRefusesADetachedHeadAndTheBase) {
  {
    GhNet g;
    g.checkout();
    const Json reply = g.ask("hub.gh.pull_draft", Json::object());
    const Json want{{"branch", kBranch},
                    {"base", "main"},
                    {"title", "Login page layout"},
                    {"commits", {"Step 2", "Step 1"}},
                    {"needs_push", true},
                    {"existing", nullptr}};
    EXPECT_EQ(reply["result"], want) << reply.dump();
    EXPECT_EQ(g.last_call(),
              "[pr][list][--head][fix/login-page_layout][--state][open][--limit][1][--json]"
              "[number,title,state,author,labels,updatedAt,url,isDraft,headRefName,"
              "baseRefName,reviewDecision]");

    git(g.repo, {"reset", "-q", "--hard", "HEAD~1"});
    g.answer("pr", "list", R"([{"title":"no number"},{"number":7,"title":"Open one"}])");
    const Json one = g.ask("hub.gh.pull_draft", Json::object())["result"];
    EXPECT_EQ(one["title"], "Step 1");
    EXPECT_EQ(one["commits"], (Json{"Step 1"}));
    EXPECT_EQ(one["existing"]["number"], 7);

    git(g.repo, {"checkout", "-q", "--detach"});
    EXPECT_EQ(
        HostNet::error_of(g.ask("hub.gh.pull_draft", Json::object())),
        failure_of("gh_failed", "The checkout is on a detached HEAD; switch to a branch first."));
    EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}})),
              failure_of("gh_failed",
                         "`HEAD` can't be submitted into `main`; switch to another branch."));
  }
  {
    GhNet g;
    g.checkout("main");
    EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.pull_draft", Json::object())),
              failure_of("gh_failed",
                         "You're on `main`; switch to a branch with changes to "
                         "submit a pull request."));
  }
}

TEST(HubGithubPullCreate, PushesABranchWithoutUpstreamThenCreatesWithTheBodyOnInput) {
  GhNet g;
  g.checkout();
  g.answer("pr", "create", "Creating pull request…\nhttps://github.com/octo/app/pull/42\n");
  const Json reply = g.ask("hub.gh.pull_create", {{"title", "  Login page layout "},
                                                  {"base", "main"},
                                                  {"body", "Fixes the layout.\n  Indented\n"}});
  EXPECT_EQ(
      reply["result"],
      (Json{{"url", "https://github.com/octo/app/pull/42"}, {"number", 42}, {"pushed", true}}))
      << reply.dump();
  EXPECT_EQ(git(g.origin, {"rev-parse", std::string(kBranch)}), git(g.repo, {"rev-parse", "HEAD"}));
  EXPECT_EQ(git(g.repo, {"rev-parse", "--abbrev-ref", "@{upstream}"}),
            "origin/fix/login-page_layout\n");
  EXPECT_EQ(g.last_call(),
            "[pr][create][--title][Login page layout][--body-file][-][--base][main]"
            "[--head][fix/login-page_layout]");
  EXPECT_EQ(g.last_stdin(), "Fixes the layout.\n  Indented\n");

  // Now the upstream has every commit: no push, and a gh that prints no address.
  g.answer("pr", "create", "done\n");
  const Json again =
      g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}, {"draft", true}});
  EXPECT_EQ(again["result"], (Json{{"url", ""}, {"number", nullptr}, {"pushed", false}}))
      << again.dump();
  EXPECT_TRUE(g.last_call().ends_with("[--draft]")) << g.last_call();

  g.answer("pr", "create", "", "", 1);
  EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}})),
            failure_of("gh_failed", "gh pr create failed (exit 1)"));
}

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
  g.answer("pr", "view", R"({"number":9,"title":"T","state":"OPEN","isDraft":true,
    "author":{"login":"ada"},"headRefName":"h","baseRefName":"main","reviewDecision":"",
    "labels":[{"name":"bug","color":"d73a4a"},{"name":""}],"updatedAt":"u","url":"w",
    "body":"a\r\nb","comments":[{"author":{},"body":"c","createdAt":"t","url":"cu"},
    {"isMinimized":true,"body":"hidden"}],"additions":3,"deletions":-1,"changedFiles":2,
    "mergeable":"MERGEABLE","statusCheckRollup":[{"conclusion":"SUCCESS"},
    {"conclusion":"","state":"PENDING"},{"status":"COMPLETED","conclusion":"CANCELLED"}]})");
  const Json pull = g.ask("hub.gh.pull", {{"number", 9}});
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
  EXPECT_EQ(issue["result"].dump(),
            R"({"issue":{"number":5,"title":"I","state":"OPEN","author":"ghost","labels":[],)"
            R"("updated_at":"","url":"","body":"x\n"},"assignees":["bo"],"created_at":"c",)"
            R"("comments":[]})");

  g.answer("issue", "view", R"({"title":"no number"})");
  EXPECT_EQ(HostNet::error_of(g.ask("hub.gh.issue", {{"number", 5}})),
            failure_of("gh_failed", "gh returned an issue without a number"));
}

TEST(HubGithubMachine, AQuotedCheckoutPathOnBetaIsOneWordAndAMissingOneIsNamed) {
  GhNet g;
  g.h.net.write_ssh("exec '" + std::string(FAKE_SSH_PATH) + "' \"$@\"");
  const fs::path odd = g.h.dir() / "it's $(id) here";
  fs::create_directories(odd);
  const Json reply = g.ask("hub.gh.status", {{"path", odd.string()}}, "beta");
  EXPECT_EQ(reply["result"]["state"], "ready") << reply.dump();
  EXPECT_EQ(read_file(g.state / "dirs"), odd.string() + "\n");

  const fs::path missing = g.h.dir() / "gone";
  const Json none = g.ask("hub.gh.status", {{"path", missing.string()}}, "beta");
  EXPECT_EQ(none["result"], (Json{{"state", "no_repo"},
                                  {"repo", nullptr},
                                  {"advice", "no such directory: " + missing.string()}}))
      << none.dump();
  EXPECT_EQ(g.calls().size(), 1u) << "gh ran in a missing folder";
}

bool gone(const fs::path& pid_file) {
  const pid_t pid = std::stoi(read_file(pid_file));
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(HubGithubTimeLimits, AReadStopsWaitingAt25sAndACreateGetsTheCommandLimitAt30s) {
  GhNet g;
  g.checkout(kBranch, 1);
  git(g.repo, {"push", "-q", "--set-upstream", "origin", "HEAD"});
  g.sleep_on("issue", "list");
  g.sleep_on("pr", "create");
  const auto started = std::chrono::steady_clock::now();
  auto read = std::async(std::launch::async, [&] {
    return g.ask("hub.gh.issues", Json::object(), "local", std::chrono::seconds(60));
  });
  const Json create = g.ask("hub.gh.pull_create", {{"title", "T"}, {"base", "main"}}, "local",
                            std::chrono::seconds(60));
  const Json listed = read.get();
  EXPECT_EQ(HostNet::error_of(listed), failure_of("timeout", "GitHub did not answer in time"));
  EXPECT_EQ(HostNet::error_of(create), failure_of("gh_failed", "GitHub did not answer in time."));
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, std::chrono::seconds(30));
  EXPECT_LT(took, std::chrono::seconds(40));
  // The killed child has been reaped: no zombie is left under its pid.
  EXPECT_TRUE(gone(g.pid_file("pr", "create")));
}

}  // namespace
}  // namespace korvo_agent::hub
