/*
 * Runs the built korvo program as a child process and checks its standard output, standard error
 * and exit status, with a TestHost in the test process playing the window. Each program test has a
 * temporary home, and a host has to be listening on a socket in it before the child starts,
 * because the child picks its socket by probing. The host's handler decides the reply, and its
 * list of received requests shows what got through. The last test calls socket_path directly
 * instead.
 */
#include "korvo/ctl/client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/ctl/command_line.h"
#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/test_host.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo::ctl {
namespace {

using namespace std::chrono_literals;
using korvo_client::UniqueFd;

// A second copy of the text in client.cpp, whose constant is local to that file; a change of
// wording has to be made in both.
constexpr std::string_view kHint =
    "if this is a host and the window is on another computer, tick \"Let agents on <this machine> "
    "drive this window\" in that window's Ports tab";

struct Outcome {
  std::string out;
  std::string err;
  // An exit code is 0 to 255, so -1 cannot be mistaken for one; it marks a run that did not end by
  // exiting.
  int status = -1;
};

// A missing file reads as an empty string, the same as an empty one.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `korvo ctl WORDS` with its own home and, when given, KORVO_CTL_SOCKET.
Outcome run_ctl(const std::filesystem::path& home, std::optional<std::string> socket,
                const std::vector<std::string>& words) {
  // Removes an inherited KORVO_CTL_SOCKET first, so the test cannot reach a window the developer
  // has open; the assignment added below still takes effect after the removal.
  std::string command = fmt::format("env -u KORVO_CTL_SOCKET KORVO_HOME='{}' ", home.string());
  if (socket) command += fmt::format("KORVO_CTL_SOCKET='{}' ", *socket);
  command += fmt::format("'{}' ctl", KORVO_PATH);
  // Each word is put in single quotes for the shell, so spaces survive but words and paths must
  // not contain a single quote themselves.
  for (const auto& word : words) command += fmt::format(" '{}'", word);
  command += fmt::format(" >'{}/out' 2>'{}/err'", home.string(), home.string());
  Outcome ran;
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be decoded.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = slurp(home / "out");
  ran.err = slurp(home / "err");
  return ran;
}

// Both probes fail here, and the message names korvo.sock because that is the path socket_path
// falls back to.
TEST(CtlProgram, NothingListeningSaysKorvoIsNotRunning) {
  korvo_testing::TempDir home;
  const Outcome ran = run_ctl(home.path(), std::nullopt, {"ping"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, fmt::format("korvo: {}: korvo is not running (nothing is listening on {})\n",
                                 kHint, (home.path() / "korvo.sock").string()));
}

TEST(CtlProgram, AHeadlessHostAnswers) {
  korvo_testing::TempDir home;
  const auto path = home.path() / "korvo.sock";
  TestHost host(path);
  ASSERT_EQ(host.error(), "");

  Outcome ran = run_ctl(home.path(), std::nullopt, {"ping"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "ok\n");
  EXPECT_EQ(ran.err, "");
  EXPECT_TRUE(host.received().empty());  // ping never reaches a window

  host.set_handler([](const Request&, std::shared_ptr<ReplySlot>) -> HandlerOutcome {
    return Reply{.ok = true,
                 .data = korvo_client::parse_json_or_discarded(R"({"tabs":[1,2],"ok":"y"})")};
  });
  // Names the socket through the variable this time. The three words after --body arrive as the
  // one string "1 + 1".
  ran = run_ctl(home.path(), path.string(), {"browser", "eval", "--body", "1", "+", "1"});
  EXPECT_EQ(ran.status, 0);
  // "tabs" stays ahead of "ok", which shows that the reply's own key order is kept and not sorted.
  EXPECT_EQ(ran.out, "{\n  \"tabs\": [\n    1,\n    2\n  ],\n  \"ok\": \"y\"\n}\n");
  const auto received = host.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], Request(cmd::BrowserPage{.op = op::Eval{.code = "1 + 1", .body = true}}));
  EXPECT_EQ(write_request(received[0]),
            "{\"cmd\":\"browser_page\",\"tab\":null,\"op\":\"eval\",\"code\":\"1 + 1\","
            "\"body\":true}\n");

  host.set_handler([](const Request&, std::shared_ptr<ReplySlot>) -> HandlerOutcome {
    return Reply{.ok = false, .error = "tab 9 is not yours"};
  });
  ran = run_ctl(home.path(), std::nullopt, {"browser", "focus", "9"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "korvo: tab 9 is not yours\n");  // a refusal carries no hint
}

TEST(CtlProgram, UsageErrorsConnectNowhere) {
  korvo_testing::TempDir home;
  // Had the program tried to connect, the error would speak of this socket; getting the usage text
  // alone shows that parsing failed first.
  const Outcome ran = run_ctl(home.path(), "/nonexistent/korvo.sock", {"ping", "extra"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, fmt::format("korvo: unrecognized command: ping extra\n\n{}\n", kUsage));
}

TEST(CtlProgram, HostThatNeverAnswersEndsInTheWindowsGiveUp) {
  korvo_testing::TempDir home;
  const auto path = home.path() / "korvo.sock";
  std::shared_ptr<ReplySlot> kept;  // written on the host's thread; outlives that thread
  TestHost host(path, ServerTimes{.answer_wait = 300ms});
  host.set_handler([&kept](const Request&, std::shared_ptr<ReplySlot> slot) -> HandlerOutcome {
    kept = std::move(slot);
    // No reply now, and the slot is kept unanswered, so the host's 300 ms wait runs out. The host
    // then sends a refusal, long before the client's own 35 s limit.
    return std::nullopt;
  });
  const auto start = std::chrono::steady_clock::now();
  const Outcome ran = run_ctl(home.path(), std::nullopt, {"state"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "korvo: the window did not answer in time\n");
}

TEST(CtlSocketPath, PrefersTheVariableThenWhatListens) {
  korvo_testing::TempDir dir;
  const auto local = dir.path() / "korvo.sock";
  const auto remote = dir.path() / "korvo-remote.sock";
  EXPECT_EQ(socket_path("/x/y.sock", dir.path()), "/x/y.sock");
  // An empty variable counts as unset. Nothing listens yet in these two calls, so the local path
  // is the fallback.
  EXPECT_EQ(socket_path("", dir.path()), local);
  EXPECT_EQ(socket_path(nullptr, dir.path()), local);
  {
    TestHost tunnel_end(remote);
    ASSERT_EQ(tunnel_end.error(), "");
    EXPECT_EQ(socket_path(nullptr, dir.path()), remote);
    // The tunnel end is still listening, so the result below shows that the local socket is
    // preferred and not merely the only one.
    TestHost window(local);
    ASSERT_EQ(window.error(), "");
    EXPECT_EQ(socket_path(nullptr, dir.path()), local);
  }
}

}  // namespace
}  // namespace korvo::ctl
