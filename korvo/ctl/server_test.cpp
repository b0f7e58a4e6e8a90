/*
 * Runs the real listener on a socket file and plays both sides: helpers connect as the client
 * while the test takes requests from `Requests` and answers them as the window. The first half
 * follows a request from the client's line to the window and back, including the wake-up and the
 * behaviour when descriptors run out. The rest checks what `listen` does to the file system:
 * modes, stale files, a live server on the same path, and folders that are too open or missing.
 */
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

// The CPU time this process has used so far, user and system.
std::chrono::microseconds cpu_used() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // A timeval splits a time into whole seconds and microseconds; both parts are needed for the
  // sum.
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
  // This style runs the test program afresh for the child instead of carrying on from a fork,
  // which matters because the body starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With no descriptor left, a client waiting in the backlog makes every accept fail at once.
  const auto starve = [] {
    Server server;
    // Server and client must have their descriptors before the limit drops, as neither could open
    // one afterwards.
    const UniqueFd client = connect_to(server.path);
    rlimit none{};
    ::getrlimit(RLIMIT_NOFILE, &none);
    // Lowers just the soft limit. Descriptors already open keep working, but every new one,
    // including that of an accepted connection, is refused.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
    const auto before = cpu_used();
    std::this_thread::sleep_for(500ms);
    // A loop that retries without a pause would burn close to the full 500 ms of CPU time; one
    // that waits stays far below 100 ms. `_Exit` leaves at once without running destructors, which
    // might need descriptors.
    std::_Exit(cpu_used() - before < 100ms ? 0 : 1);
  };
  EXPECT_EXIT(starve(), ::testing::ExitedWithCode(0), "");
}

TEST(CtlServer, HandsTheRequestToTheWindowAndWritesItsAnswer) {
  Server server;
  ASSERT_TRUE(server.requests);
  // Has to run in the background: the answer arrives only after this thread has taken the request
  // and answered it, so a blocking `ask` here would hold up its own reply. The blanks around the
  // object check that they do not disturb reading.
  auto answer = ask_later(server.path, "  {\"cmd\":\"ports_stop\",\"port\":80}  \n");
  auto pending = server.requests->recv_timeout(5s);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->request, Request(cmd::PortsStop{.port = 80}));
  pending->answer(Reply{.ok = true, .data = "stopped"});
  EXPECT_EQ(answer.get(), "{\"ok\":true,\"data\":\"stopped\"}\n");
}

TEST(CtlServer, EachHandedOverRequestWakesTheWindowSide) {
  // Declared before the server, so it is destroyed after it; the callback holds a reference to it.
  std::atomic<int> wakes = 0;
  Server server({}, [&wakes] { ++wakes; });
  ASSERT_TRUE(server.requests);
  for (int i = 1; i <= 2; ++i) {
    auto answer = ask_later(server.path, "{\"cmd\":\"ping\"}\n");
    auto pending = server.requests->recv_timeout(5s);
    ASSERT_TRUE(pending.has_value());
    // The wake follows the hand-over on the client thread: give it a moment.
    for (int tries = 0; tries < 500 && wakes.load() < i; ++tries) std::this_thread::sleep_for(10ms);
    // The wait above lasts at most 500 times 10 ms, five seconds. Comparing for equality also
    // catches a wake too many.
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
  // The mask strips the file type bits and leaves the permissions alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(CtlServer, SecondServerIsRefusedAndLeavesTheFirstAlone) {
  Server server;
  auto second = listen(server.path);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().display(),
            fmt::format("another korvo already listens on {}", server.path.string()));
  // The client connects by path, so this would fail if the second `listen` had removed or replaced
  // the first server's file.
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
    // Closing a bound socket does not delete its file. What remains makes a new bind fail and
    // refuses connections, which is the state that `listen` takes for stale.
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
  // Assigning an error destroys the window's end. The connection after it makes the waiting accept
  // return, so the listener can notice and end; in the other order it would go back to waiting.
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
  // The folder is checked before the bind, so a refusal leaves no socket file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "korvo.sock"));
}

TEST(CtlServer, MakesAMissingFolderPrivate) {
  korvo_testing::TempDir dir;
  // Neither `a` nor `b` exists yet, so more than one level has to be created.
  const auto path = dir.path() / "a" / "b" / "korvo.sock";
  auto requests = listen(path);
  ASSERT_TRUE(requests.has_value()) << requests.error().display();
  struct stat st {};
  ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  requests = std::unexpected(cli::Failure{});
  (void)internal::connect_unix(path);
}

}  // namespace
}  // namespace korvo::ctl
