// testing/fake_dasko/fake_dasko_lifecycle_test.cpp — how the fake daemon program starts, fails to
// start, and is stopped or deleted: failures that explain themselves, slow starts, a second server,
// stale and long socket paths.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/discovery.h"
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/program_test_support.h"
#include "testing/fake_dasko/test_support.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
using korvo_client::UniqueFd;
using ::testing::HasSubstr;

// Each row runs the program once with its own script and arguments. Status 1 is a start that the
// script itself made fail, by a mistake in it or by a "fail" member; status 2 is a command line
// that is refused, such as a session name with a space in it.
TEST_F(FakeDaskoProgram, StartFailuresExplainThemselves) {
  const struct {
    std::string_view script;
    std::vector<std::string> args;
    int status;
    // Matched as a part of the error output, so the script's path may stand in front of ":
    // steps[0]".
    std::string_view err;
  } kCases[] = {
      {R"({"steps": [{"nap": 1}]})", {"server", "start"}, 1, R"(: steps[0]: unknown step "nap")"},
      {R"({"start": {"fail": "disk full"}})", {"server", "start"}, 1, "disk full"},
      {"{}", {"--session", "a b", "server", "start"}, 2, "invalid session name: a b"},
      {"{}", {"session", "stop", ".."}, 2, "invalid session name: .."},
      {"{}", {"server"}, 2, "usage: fake-dasko"},
      {"{}", {"--session", "w", "session", "stop", "w"}, 2, "usage: fake-dasko"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    use_script(c.script);
    korvo_client::Command cmd = command({});
    for (const auto& a : c.args) cmd.arg(a);
    const Finished done = run_fake_dasko(cmd);
    EXPECT_EQ(done.status, c.status);
    EXPECT_THAT(done.err, HasSubstr(c.err));
    if (c.status == 1) {
      EXPECT_EQ(done.err.find('\n'), std::string::npos);
    }
  }
  // The rows with status 1 name no session, so this is the path their server would have bound.
  EXPECT_FALSE(fs::exists(home_ / "dasko-client.sock"));
}

TEST_F(FakeDaskoProgram, StartThatNeverBindsExitsZero) {
  use_script(R"({"start": {"exit_without_socket": true}})");
  // Status 0 tells only that the start command went through; a caller still has to look for the
  // socket itself.
  EXPECT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_THAT(log("work"), HasSubstr("start argv=--session work server start"));
}

TEST_F(FakeDaskoProgram, SlowStartBindsAfterItsDelay) {
  // Long enough that the start command (slow under the sanitizers) is surely back before it.
  use_script(R"({"start": {"bind_delay_ms": 2500}})");
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
  EXPECT_FALSE(fs::exists(socket("work")));
  // Connecting, rather than looking for the file, shows that somebody listens: the path exists
  // from bind on, before listen.
  EXPECT_TRUE(eventually([&] { return Peer::connect(socket("work")).has_value(); }));
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
}

TEST_F(FakeDaskoProgram, SecondServerForTheSameSessionIsRefused) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const Finished second = run({"--session", "work", "server", "start"});
  EXPECT_EQ(second.status, 1);
  // Compared whole, so the message has to name the full socket path and carry nothing after it.
  EXPECT_EQ(second.err, "a server already listens on " + socket("work").string());
  // The first one still serves.
  EXPECT_TRUE(Peer::connect(socket("work")));
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
}

TEST_F(FakeDaskoProgram, StaleSocketFileIsReplaced) {
  // No server has run yet and bind does not create directories, so the session's directory is made
  // by hand.
  fs::create_directories(session_dir("work"));
  {
    // Bound and closed: the file stays, nobody listens.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying at most one byte less than the field keeps the last zero of addr{} as the
    // terminator.
    std::strncpy(addr.sun_path, socket("work").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  // Binding to a path that exists fails with EADDRINUSE, so this start succeeds only if the
  // leftover file is dealt with first. A live listener on the same path has to make it fail
  // instead.
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_TRUE(Peer::connect(socket("work")));
}

TEST_F(FakeDaskoProgram, LongHomeListensOnTheShortSocketPath) {
  const std::string name(64, 's');
  // The expected path comes from the client's own discovery code, so the test also shows that
  // client and server agree on it.
  const fs::path expected = korvo_client::discovery::client_socket_path_under(home_, name);
  // Guards the premise: if the path under home_ were short enough for sun_path, the rest would
  // test the ordinary location.
  ASSERT_EQ(expected.parent_path(), korvo_client::discovery::short_socket_dir());
  ASSERT_EQ(run({"--session", name, "server", "start"}).status, 0);
  struct stat st {};
  // lstat does not follow links, so a symbolic link in place of the directory would be judged by
  // its own mode.
  ASSERT_EQ(::lstat(expected.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto peer = Peer::connect(expected);
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  EXPECT_TRUE(peer->read_frame());
  EXPECT_EQ(run({"session", "stop", name}).status, 0);
  EXPECT_FALSE(fs::exists(expected));
}

TEST_F(FakeDaskoProgram, DeleteStopsTheServerAndRemovesTheSession) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  int pid = 0;
  // Read before the delete, which removes this file together with its directory.
  ASSERT_TRUE(std::ifstream(session_dir("work") / "fake-dasko.pid") >> pid);
  EXPECT_EQ(run({"session", "delete", "work"}).status, 0);
  // Checked once without polling, so delete may return only after the process has ended.
  EXPECT_FALSE(is_fake_dasko(pid));
  EXPECT_FALSE(fs::exists(session_dir("work")));
  // Nothing running is no error for delete.
  fs::create_directories(session_dir("idle"));
  // Stop differs here: with no server running it ends with status 1.
  EXPECT_EQ(run({"session", "delete", "idle"}).status, 0);
  EXPECT_FALSE(fs::exists(session_dir("idle")));
}

}  // namespace
}  // namespace korvo_testing::fake_dasko
