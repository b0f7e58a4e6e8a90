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
#include "testing/temp_dir.h"

namespace korvo::ctl {
namespace {

using namespace std::chrono_literals;
using korvo_client::UniqueFd;

// A listening server in a fresh private folder; the test plays the window.
struct Server {
  explicit Server(ServerTimes times = {}, RequestWake wake = {}) {
    auto listened = listen(path, times, std::move(wake));
    if (!listened) {
      ADD_FAILURE() << listened.error().display();
      return;
    }
    requests.emplace(std::move(*listened));
  }
  ~Server() {
    if (!requests) return;
    requests.reset();
    (void)internal::connect_unix(path);  // ends the listener
  }
  korvo_testing::TempDir dir;
  std::filesystem::path path = dir.path() / "korvo.sock";
  std::optional<Requests> requests;
};

UniqueFd connect_to(const std::filesystem::path& path) {
  auto fd = internal::connect_unix(path);
  EXPECT_TRUE(fd.has_value()) << fd.error().message();
  if (!fd) return UniqueFd();
  (void)internal::set_receive_timeout(fd->get(), 5s);
  return std::move(*fd);
}

// The one line the server writes back ("" at end of stream without one).
std::string read_answer(const UniqueFd& fd) {
  auto line = internal::read_line(fd.get(), 1 << 22, 8192);
  return line ? *line : "read failed: " + line.error().message();
}

std::string ask(const std::filesystem::path& path, std::string_view line) {
  UniqueFd fd = connect_to(path);
  (void)internal::write_all(fd.get(), line);
  return read_answer(fd);
}

std::future<std::string> ask_later(const std::filesystem::path& path, std::string line) {
  return std::async(std::launch::async, [path, line] { return ask(path, line); });
}

// The CPU time this process has used so far, user and system.
std::chrono::microseconds cpu_used() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto of = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

TEST(CtlServerDeathTest, AnAcceptThatKeepsFailingWaitsInsteadOfSpinning) {
#if defined(__SANITIZE_ADDRESS__)
  // The undefined-behaviour checks of that build open a pipe to test a pointer before they read
  // through it; with no descriptor left they take every object for a bad one ("invalid vptr").
  // The other builds run this test.
  GTEST_SKIP() << "needs descriptors the pointer checks take";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With no descriptor left, a client waiting in the backlog makes every accept fail at once.
  const auto starve = [] {
    Server server;
    const UniqueFd client = connect_to(server.path);
    rlimit none{};
    ::getrlimit(RLIMIT_NOFILE, &none);
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
    const auto before = cpu_used();
    std::this_thread::sleep_for(500ms);
    std::_Exit(cpu_used() - before < 100ms ? 0 : 1);
  };
  EXPECT_EXIT(starve(), ::testing::ExitedWithCode(0), "");
}

TEST(CtlServer, HandsTheRequestToTheWindowAndWritesItsAnswer) {
  Server server;
  ASSERT_TRUE(server.requests);
  auto answer = ask_later(server.path, "  {\"cmd\":\"ports_stop\",\"port\":80}  \n");
  auto pending = server.requests->recv_timeout(5s);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->request, Request(cmd::PortsStop{.port = 80}));
  pending->answer(Reply{.ok = true, .data = "stopped"});
  EXPECT_EQ(answer.get(), "{\"ok\":true,\"data\":\"stopped\"}\n");
}

TEST(CtlServer, EachHandedOverRequestWakesTheWindowSide) {
  std::atomic<int> wakes = 0;
  Server server({}, [&wakes] { ++wakes; });
  ASSERT_TRUE(server.requests);
  for (int i = 1; i <= 2; ++i) {
    auto answer = ask_later(server.path, "{\"cmd\":\"ping\"}\n");
    auto pending = server.requests->recv_timeout(5s);
    ASSERT_TRUE(pending.has_value());
    // The wake follows the hand-over on the client thread: give it a moment.
    for (int tries = 0; tries < 500 && wakes.load() < i; ++tries) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(wakes.load(), i) << "woken once for the request";
    pending->answer(Reply{.ok = true});
    EXPECT_EQ(answer.get(), "{\"ok\":true}\n");
  }
}

TEST(CtlServer, SocketIsOwnerOnly) {
  Server server;
  struct stat st {};
  ASSERT_EQ(::stat(server.path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(CtlServer, SecondServerIsRefusedAndLeavesTheFirstAlone) {
  Server server;
  auto second = listen(server.path);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().display(),
            fmt::format("another korvo already listens on {}", server.path.string()));
  auto answer = ask_later(server.path, "{\"cmd\":\"state\"}\n");
  auto pending = server.requests->recv_timeout(5s);
  ASSERT_TRUE(pending.has_value());
  pending->answer(Reply{.ok = true});
  EXPECT_EQ(answer.get(), "{\"ok\":true}\n");
}

TEST(CtlServer, StaleSocketFileIsReplaced) {
  korvo_testing::TempDir dir;
  const auto path = dir.path() / "korvo.sock";
  {
    // A socket file whose process is gone: bound, then closed.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  auto requests = listen(path);
  ASSERT_TRUE(requests.has_value()) << requests.error().display();
  auto answer = ask_later(path, "{\"cmd\":\"ping\"}\n");
  auto pending = requests->recv_timeout(5s);
  ASSERT_TRUE(pending.has_value());
  pending->answer(Reply{.ok = true});
  EXPECT_EQ(answer.get(), "{\"ok\":true}\n");
  requests = std::unexpected(cli::Failure{});
  (void)internal::connect_unix(path);
}

TEST(CtlServer, RefusesAFolderOthersMayEnter) {
  korvo_testing::TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  auto requests = listen(dir.path() / "korvo.sock");
  ASSERT_FALSE(requests.has_value());
  EXPECT_EQ(requests.error().display(),
            fmt::format("{} is open to other users; the control socket needs a folder only you "
                        "can enter",
                        dir.path().string()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "korvo.sock"));
}

TEST(CtlServer, MakesAMissingFolderPrivate) {
  korvo_testing::TempDir dir;
  const auto path = dir.path() / "a" / "b" / "korvo.sock";
  auto requests = listen(path);
  ASSERT_TRUE(requests.has_value()) << requests.error().display();
  struct stat st {};
  ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  requests = std::unexpected(cli::Failure{});
  (void)internal::connect_unix(path);
}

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
