// Tests of the control socket's answers: the client limit, the faults of the request and of the
// window, a client that closes, a closed window, and answers too long to send.
#include "korvo/ctl/server.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/server_test_support.h"
#include "testing/temp_dir.h"

namespace korvo::ctl {
namespace {

using namespace std::chrono_literals;
using korvo_client::UniqueFd;
using testing_support::ask;
using testing_support::ask_later;
using testing_support::connect_to;
using testing_support::read_answer;
using testing_support::Server;

TEST(CtlServer, SeventeenthClientAtOnceIsTooMany) {
  Server server;
  std::vector<std::future<std::string>> answers;
  std::vector<Pending> held;
  for (std::size_t i = 0; i < kMaxClients; ++i) {
    answers.push_back(ask_later(server.path, "{\"cmd\":\"ping\"}\n"));
    auto pending = server.requests->recv_timeout(5s);
    ASSERT_TRUE(pending.has_value());
    held.push_back(std::move(*pending));
  }
  EXPECT_EQ(ask(server.path, "{\"cmd\":\"ping\"}\n"),
            "{\"ok\":false,\"error\":\"too many ctl clients at once\"}\n");

  // A client that ends gives its place back.
  held.front().answer(Reply{.ok = true});
  EXPECT_EQ(answers.front().get(), "{\"ok\":true}\n");
  std::string later;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto answer = ask_later(server.path, "{\"cmd\":\"ping\"}\n");
    if (auto pending = server.requests->recv_timeout(50ms)) pending->answer(Reply{.ok = true});
    later = answer.get();
    if (later == "{\"ok\":true}\n") break;
  }
  EXPECT_EQ(later, "{\"ok\":true}\n");
  for (auto& pending : held) pending.answer(Reply{.ok = true});
}

TEST(CtlServer, AnswersFaultsOfTheRequestAndOfTheWindow) {
  Server server(ServerTimes{.answer_wait = 300ms});

  EXPECT_TRUE(ask(server.path, "nope\n").starts_with("{\"ok\":false,\"error\":\"bad request: "));
  // Cut at the limit, so it never reads as a request.
  const std::string long_line =
      "{\"cmd\":\"ping\",\"pad\":\"" + std::string(kRequestLimit, 'x') + "\"}\n";
  EXPECT_TRUE(ask(server.path, long_line).starts_with("{\"ok\":false,\"error\":\"bad request: "));

  {  // A window that lets go of the request unanswered.
    auto answer = ask_later(server.path, "{\"cmd\":\"state\"}\n");
    ASSERT_TRUE(server.requests->recv_timeout(5s).has_value());
    EXPECT_EQ(answer.get(), "{\"ok\":false,\"error\":\"the window dropped the request\"}\n");
  }
  {  // A window that answers twice: the first answer counts.
    auto answer = ask_later(server.path, "{\"cmd\":\"state\"}\n");
    auto pending = server.requests->recv_timeout(5s);
    ASSERT_TRUE(pending.has_value());
    auto slot = pending->slot;
    ctl::answer(slot, Reply{.ok = true, .data = "first"});
    ctl::answer(slot, Reply{.ok = true, .data = "second"});
    EXPECT_EQ(answer.get(), "{\"ok\":true,\"data\":\"first\"}\n");
  }
  {  // A window that never answers; its late answer has no effect.
    const auto start = std::chrono::steady_clock::now();
    auto answer = ask_later(server.path, "{\"cmd\":\"state\"}\n");
    auto pending = server.requests->recv_timeout(5s);
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(answer.get(), "{\"ok\":false,\"error\":\"the window did not answer in time\"}\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    pending->answer(Reply{.ok = true});
  }
}

TEST(CtlServer, ClientThatCloses) {
  Server server(ServerTimes{.first = 200ms});
  {  // Closes its side without a line: the empty line is a bad request.
    UniqueFd fd = connect_to(server.path);
    ::shutdown(fd.get(), SHUT_WR);
    EXPECT_TRUE(read_answer(fd).starts_with("{\"ok\":false,\"error\":\"bad request: "));
  }
  {  // Sends nothing: dropped after the first time-out, without an answer.
    UniqueFd fd = connect_to(server.path);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_answer(fd), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  }
}

TEST(CtlServer, ClientOfAClosedWindowIsToldSo) {
  Server server;
  UniqueFd fd = connect_to(server.path);
  // Let the listener start this client's thread before the window side goes.
  std::this_thread::sleep_for(200ms);
  server.requests.reset();
  (void)internal::write_all(fd.get(), "{\"cmd\":\"state\"}\n");
  EXPECT_EQ(read_answer(fd), "{\"ok\":false,\"error\":\"the window has closed\"}\n");
  // The next connection ends the listener without an answer; the file stays, unserved.
  EXPECT_FALSE(ask(server.path, "{\"cmd\":\"state\"}\n").starts_with("{"));
  bool closed = false;
  for (int attempt = 0; attempt < 100 && !closed; ++attempt) {
    closed = !internal::connect_unix(server.path).has_value();
    if (!closed) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(std::filesystem::exists(server.path));
}

TEST(CtlServer, AnswersOfTheLimitOrLongerAreReplaced) {
  const std::size_t frame = write_reply(Reply{.ok = true, .data = ""}).size();
  const Reply at_limit{.ok = true, .data = std::string(kAnswerLimit - frame, 'x')};
  const Reply below{.ok = true, .data = std::string(kAnswerLimit - frame - 1, 'x')};
  ASSERT_EQ(write_reply(at_limit).size(), kAnswerLimit);
  EXPECT_EQ(answer_line(at_limit),
            "{\"ok\":false,\"error\":\"the answer is too large to send; narrow it\"}\n");
  EXPECT_EQ(answer_line(below), write_reply(below) + "\n");
}

}  // namespace
}  // namespace korvo::ctl
