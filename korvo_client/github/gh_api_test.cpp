// Tests of `gh api -i` requests: the arguments a fake gh receives, the time limit with a child
// of gh's own, Debian's real gh without a network or a sign-in, and the reading of the printed
// answer and of failed answers' messages.
#include "korvo_client/github/gh_api.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "korvo_client/github/run.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::github {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::write_file;

// A folder with an executable `gh` in it, first on PATH.
struct FakeGh {
  explicit FakeGh(const std::string& script) {
    // The script is written before the mode is set, as the file has to exist for chmod. Scripts
    // find this folder again through dirname of $0 and leave their notes there.
    write_file(bin.path() / "gh", "#!/bin/sh\n" + script);
    ::chmod((bin.path() / "gh").c_str(), 0755);
  }
  fs::path file(std::string_view name) const { return bin.path() / name; }

  // `bin` must stay declared before `env`: members are initialized in this order, and the
  // initializer of `env` reads bin.path(). The system folders stay on PATH because the scripts
  // call dirname and sleep.
  korvo_testing::TempDir bin;
  korvo_testing::ScopedEnv env{{"PATH", bin.path().string() + ":/usr/bin:/bin"}};
};

TEST(CallApi, PassesTheEtagOnlyToRestRequests) {
  // printf repeats its format for each argument, so `argv` gets one line per argument and an
  // argument with spaces stays visible as one line. The script then prints a minimal valid answer,
  // so that call_api succeeds.
  FakeGh gh(
      "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argv\"\nprintf 'HTTP/2.0 200 "
      "OK\\r\\n\\r\\n{}'\n");
  // The empty ETag and the missing one must both leave out "-H", and the GraphQL case passes an
  // ETag to show that it is dropped.
  const struct {
    GhRequest request;
    std::optional<std::string_view> etag;
    std::string argv;
  } kCases[] = {
      {GhRequest::rest("user"), "W/\"x\"", "api\n-i\nuser\n-H\nIf-None-Match: W/\"x\"\n"},
      {GhRequest::rest("user"), "", "api\n-i\nuser\n"},
      {GhRequest::rest("repos/o/r/pulls?per_page=30"), std::nullopt,
       "api\n-i\nrepos/o/r/pulls?per_page=30\n"},
      {GhRequest::graphql("{ viewer { login } }"), "W/\"x\"",
       "api\n-i\ngraphql\n-f\nquery={ viewer { login } }\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argv);
    const auto response = call_api({"", std::nullopt}, "gh", c.request, c.etag);
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->status, 200);
    // The script's ">" truncates the file on each run, so a case sees only its own arguments.
    EXPECT_EQ(read_file(gh.file("argv")), c.argv);
  }
}

// Neither running nor left as a zombie: a zombie still answers signal 0.
bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(CallApi, GhPastTheLimitIsKilledWithItsChildren) {
  // The killed gh's own child is orphaned; this process takes it in, as a desktop session's
  // init does, so that its end can be checked here.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // The shell notes its own process id, starts a sleep twice as long as the 30 s limit, notes that
  // id too and waits. The sleep inherits the shell's output, so killing the shell alone would
  // leave a process holding that output open.
  FakeGh gh(
      "echo $$ > \"$(dirname \"$0\")/gh.pid\"\n"
      "sleep 60 &\n"
      "echo $! > \"$(dirname \"$0\")/sleep.pid\"\n"
      "wait\n");
  // The steady clock is used because a change of the system time cannot distort the measured span.
  const auto started = std::chrono::steady_clock::now();
  const auto response = call_api({"", std::nullopt}, "gh", GhRequest::rest("user"), std::nullopt);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error(),
            (GhState{GhState::Kind::Failed, "GitHub did not answer in time.", {}}));
  // The run must use the full limit and then end within 100 ms, well before the sleep would finish
  // by itself at 60 s.
  EXPECT_GE(took, std::chrono::milliseconds(30'000));
  EXPECT_LT(took, std::chrono::milliseconds(30'100));

  // The files end in a newline, which stoi ignores after the digits. Both were written right after
  // the start, long before the limit.
  const pid_t gh_pid = std::stoi(read_file(gh.file("gh.pid")));
  const pid_t sleep_pid = std::stoi(read_file(gh.file("sleep.pid")));
  // The shell is a child of the runner's process, so its id vanishes only once the runner has
  // waited for it.
  EXPECT_TRUE(gone(gh_pid)) << "gh was not reaped";
  // The orphan was killed with the group; reaping it shows how it ended.
  int status = 0;
  pid_t reaped = 0;
  // waitpid with WNOHANG returns 0 while the sleep has not ended or is not yet to be collected.
  // The loop allows about 2 s, 200 tries 10 ms apart; an error returns -1, which ends the loop and
  // fails the assertion below.
  for (int i = 0; i < 200 && reaped == 0; ++i) {
    reaped = ::waitpid(sleep_pid, &status, WNOHANG);
    if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(reaped, sleep_pid);
  // Death by SIGKILL tells a killed sleep from one that ended normally.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // This holds only after the waitpid above, since until then the ended process would remain as a
  // zombie.
  EXPECT_TRUE(gone(sleep_pid));
}

TEST(CallApi, RealGhWithoutNetworkOrSignIn) {
  // unshare can be refused to an ordinary user, so it is tried with a harmless command first and
  // the test is skipped when that fails.
  if (!fs::exists("/usr/bin/gh") || std::system("unshare -n true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs Debian's gh and a network namespace of its own";
  }
  korvo_testing::TempDir home;
  // env -i drops variables that could carry a sign-in token, and the empty HOME has no stored gh
  // settings. unshare -n gives gh a network namespace without a connection, so the outcome does
  // not depend on the machine's account or network.
  FakeGh gh("exec env -i PATH=/usr/bin:/bin HOME='" + home.path().string() +
            "' unshare -n /usr/bin/gh \"$@\"\n");
  const auto signed_out = call_api({"", std::nullopt}, "gh", GhRequest::rest("user"), std::nullopt);
  ASSERT_FALSE(signed_out);
  EXPECT_EQ(signed_out.error().kind, GhState::Kind::NotSignedIn);
  const std::string advice = signed_out.error().advice().value_or("");
  EXPECT_TRUE(
      advice.ends_with(" gh said: To get started with GitHub CLI, please run:  gh auth login"))
      << advice;

  // A path with a slash is not searched for on PATH, so the fake gh cannot stand in for it.
  const auto missing =
      call_api({"", std::nullopt}, "/nonexistent/gh", GhRequest::rest("user"), std::nullopt);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, GhState::Kind::NotInstalled);
  EXPECT_NE(missing.error().advice().value_or("").find("sudo apt install gh"), std::string::npos);
}

// The exit code comes before the error text here, unlike in GhOutput, so that successful cases can
// leave the error text out.
GhOutput output(std::string stdout_text, std::optional<std::int32_t> code,
                std::string stderr_text = "") {
  return {std::move(stdout_text), std::move(stderr_text), code};
}

TEST(ReadApiOutput, SplitsHeadAndBodyAndReadsTheStatus) {
  // Three cases share these pairs although their spacing and line ends differ: the blanks around a
  // value are dropped, and a header without a value is kept with an empty one.
  const GhHeaders kEtag = {{"ETag", "W/\"1\""}, {"X-Empty", ""}};
  const struct {
    std::string_view name;
    GhOutput out;
    std::expected<GhResponse, GhState> want;
  } kCases[] = {
      {"CRLF head", output("HTTP/2.0 200 OK\r\nETag: W/\"1\"\r\nX-Empty:\r\n\r\n{\"a\":1}\n\n", 0),
       GhResponse{200, kEtag, "{\"a\":1}\n\n"}},
      {"bare LF head", output("HTTP/1.1 201 Created\nETag:  W/\"1\" \nX-Empty:\n\n[]", 0),
       GhResponse{201, kEtag, "[]"}},
      {"no blank line", output("HTTP/2.0 304 Not Modified\r\nETag: W/\"1\"\r\nX-Empty:", 0),
       GhResponse{304, kEtag, ""}},
      {"a 4xx exit 1 is a response",
       output("HTTP/2.0 404 Not Found\r\n\r\n{\"message\":\"Not Found\"}", 1,
              "gh: Not Found (HTTP 404)"),
       GhResponse{404, {}, "{\"message\":\"Not Found\"}"}},
      {"plus sign", output("HTTP/1.1 +200\n\n", 0), GhResponse{200, {}, ""}},
      {"version alone", output("HTTP/1.1\r\n\r\n{}", 0),
       std::unexpected(GhState{GhState::Kind::Failed, "gh answered something unexpected.", {}})},
      {"too short", output("HTTP", 0),
       std::unexpected(GhState{GhState::Kind::Failed, "gh answered something unexpected.", {}})},
      {"status past 16 bits", output("HTTP/1.1 65536 Big\n\n", 0),
       std::unexpected(GhState{GhState::Kind::Failed, "gh answered something unexpected.", {}})},
      {"exit 0 without a status line", output("{\"login\":\"x\"}", 0),
       std::unexpected(GhState{GhState::Kind::Failed, "gh answered something unexpected.", {}})},
      {"signed out",
       output("", 4, "To get started with GitHub CLI, please run:  gh auth login\nmore"),
       std::unexpected(GhState{GhState::Kind::NotSignedIn,
                               "To get started with GitHub CLI, please run:  gh auth login",
                               {}})},
      {"no repo is a failure", output("", 66, "no such directory: /x\n"),
       std::unexpected(GhState{GhState::Kind::Failed, "no such directory: /x", {}})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_api_output(c.out), c.want);
  }
}

TEST(ReadApiOutput, MessagesOfFailedAnswers) {
  // Only a non-empty text member of an object counts. A number, an array, a page that is not JSON
  // and an empty body each fall back to the status.
  const struct {
    std::string_view body;
    std::string message;
  } kCases[] = {
      {R"({"message":"Not Found","documentation_url":"https://docs.github.com"})", "Not Found"},
      {R"({"message":""})", "HTTP 404"},
      {R"({"message":7})", "HTTP 404"},
      {R"(["message"])", "HTTP 404"},
      {"<html>", "HTTP 404"},
      {"", "HTTP 404"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(error_message(GhResponse{404, {}, std::string(c.body)}), c.message);
  }

  // An `errors` that is empty, is an object instead of an array, or starts with an empty message
  // must give the fallback, as must an answer that is no object.
  const struct {
    Json answer;
    std::string text;
  } kGraphql[] = {
      {{{"data", nullptr},
        {"errors", Json::array({{{"type", "NOT_FOUND"}, {"message", "Could not resolve"}}})}},
       "GitHub said: Could not resolve"},
      {{{"errors", Json::array()}}, "GitHub said: the query failed"},
      {{{"errors", Json::array({{{"message", ""}}})}}, "GitHub said: the query failed"},
      {{{"errors", {{"message", "not an array"}}}}, "GitHub said: the query failed"},
      {Json::array(), "GitHub said: the query failed"},
  };
  for (const auto& c : kGraphql) {
    SCOPED_TRACE(c.answer.dump());
    EXPECT_EQ(graphql_error(c.answer), c.text);
  }
}

}  // namespace
}  // namespace korvo_client::github
