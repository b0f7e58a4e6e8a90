#include "korvo_client/autostart.h"

#include <gtest/gtest.h>

#include "korvo_client/discovery.h"
#include "korvo_client/transport.h"
#include "testing/fake_daemon_fixture.h"

namespace korvo_client::autostart {
namespace {

using namespace std::chrono_literals;
using korvo_testing::FakeDaemonFixture;
using korvo_testing::ScopedEnv;

std::string start_line(const FakeDaemonFixture& fake) {
  const auto starts = fake.log_lines_starting("start ");
  return starts.empty() ? "" : starts.back();
}

TEST(Autostart, StartsTheSessionsServerWithACleanEnvironment) {
  const struct {
    std::optional<std::string> session;
    std::optional<std::string> colorterm;
    std::string argv;
    std::string seen_colorterm;
  } kCases[] = {
      {"work", std::nullopt, "argv=--session work server start ", "COLORTERM=truecolor"},
      {std::nullopt, "24bit", "argv=server start ", "COLORTERM=24bit"},
      {"work", "", "argv=--session work server start ", "COLORTERM= "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argv);
    FakeDaemonFixture fake(c.session.value_or("default"));
    // An inherited DASKO_SESSION must not redirect the daemon to another session.
    ScopedEnv env({{"COLORTERM", c.colorterm}, {"DASKO_SESSION", "other"}});
    ASSERT_TRUE(ensure_server_for(fake.home(), c.session));
    const std::string line = start_line(fake) + " ";
    EXPECT_NE(line.find(c.argv), std::string::npos) << line;
    EXPECT_NE(line.find("DASKO_SESSION=<unset>"), std::string::npos) << line;
    EXPECT_NE(line.find(c.seen_colorterm), std::string::npos) << line;
  }
}

// A worker starts the daemon with the copy of the environment made where the work began: the live
// environment, changed since (a test putting its variables back), is not read.
TEST(Autostart, AStartReadsTheEnvironmentCopyItIsGiven) {
  const struct {
    const char* what;
    bool by_target;  // the daemon home from the copy's DASKO_HOME, or given
  } kCases[] = {{"home given", false}, {"home from the copy", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeDaemonFixture fake;
    std::optional<Environment> copy;
    {
      ScopedEnv copied({{"COLORTERM", "copied"}});
      copy = Environment::current();
    }
    ScopedEnv live({{"DASKO_BIN", "/nowhere/dasko"},
                    {"DASKO_HOME", "/nowhere"},
                    {"COLORTERM", "live"}});
    const auto started =
        c.by_target ? ensure_server(ConnectTarget{.session = "work", .socket = std::nullopt}, *copy)
                    : ensure_server_for(fake.home(), "work", *copy);
    ASSERT_TRUE(started) << started.error().message();
    const std::string line = start_line(fake) + " ";
    EXPECT_NE(line.find("COLORTERM=copied"), std::string::npos) << line;
    EXPECT_NE(line.find("DASKO_HOME=" + fake.home().string() + " "), std::string::npos) << line;
  }
}

TEST(Autostart, RunningServerIsLeftAlone) {
  FakeDaemonFixture fake;
  ASSERT_TRUE(ensure_server_for(fake.home(), "work"));
  ASSERT_TRUE(ensure_server_for(fake.home(), "work"));
  EXPECT_EQ(fake.log_lines_starting("start ").size(), 1u);
}

TEST(Autostart, ExplicitSocketPathsArePlacedOrRefused) {
  FakeDaemonFixture fake;
  const auto socket = fake.home() / "sessions" / "work" / "dasko-client.sock";
  ASSERT_TRUE(ensure_server(ConnectTarget{.session = std::nullopt, .socket = socket}));
  EXPECT_EQ(fake.log_lines_starting("start ").size(), 1u);

  const auto stray = fake.home() / "nowhere" / "dasko-client.sock";
  auto refused = ensure_server(ConnectTarget{.session = std::nullopt, .socket = stray});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "no Dasko server at " + stray.string());
}

TEST(Autostart, FailedStartsReportWhy) {
  const struct {
    const char* start;
    std::string text;
  } kCases[] = {
      {R"({"fail": "address in use"})", "could not start Dasko server: address in use"},
      {R"({"fail": "  \n "})", "could not start Dasko server: server start failed"},
      {R"({"exit_without_socket": true})", "could not start Dasko server: server did not create "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start);
    FakeDaemonFixture fake;
    fake.script(std::string(R"({"start": )") + c.start + "}");
    auto started = internal::ensure_server_for(fake.home(), "work", 300ms);
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().message().starts_with(c.text)) << started.error().message();
  }
}

TEST(Autostart, SocketThatAppearsLateIsFound) {
  FakeDaemonFixture fake;
  fake.script(R"({"start": {"bind_delay_ms": 300}})");
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(internal::ensure_server_for(fake.home(), "work", 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
}

TEST(Autostart, NoDaemonBinaryIsNotFound) {
  FakeDaemonFixture fake;
  ScopedEnv env({{"DASKO_BIN", std::nullopt},
                 {"PATH", fake.home().string()},
                 {"HOME", fake.home().string()}});
  auto started = ensure_server_for(fake.home(), "work");
  ASSERT_FALSE(started);
  EXPECT_EQ(
      started.error().message(),
      "no Dasko server at " + discovery::client_socket_path_under(fake.home(), "work").string());
  auto stopped = run_session_command(fake.home(), "stop", "work");
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message(), "no Dasko server at " + fake.home().string());
}

TEST(Autostart, SessionCommands) {
  FakeDaemonFixture fake;
  auto invalid = run_session_command(fake.home(), "stop", ".");
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().message(), "invalid session name: .");

  auto idle = run_session_command(fake.home(), "stop", "work");
  ASSERT_FALSE(idle);
  EXPECT_EQ(idle.error().message(), "control API error: no server is running for session work");

  ASSERT_TRUE(ensure_server_for(fake.home(), "work"));
  ASSERT_TRUE(run_session_command(fake.home(), "stop", "work"));
  EXPECT_FALSE(
      transport::Stream::connect(discovery::client_socket_path_under(fake.home(), "work")));
  ASSERT_TRUE(run_session_command(fake.home(), "delete", "work"));
  EXPECT_FALSE(std::filesystem::exists(fake.home() / "sessions" / "work"));
}

}  // namespace
}  // namespace korvo_client::autostart
