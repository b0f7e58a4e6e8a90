// korvo_client/uhp_remote_test.cpp — the request API client over remote gateways: a line past
// the cap over ssh, requests over TCP, a silent gateway's time limit, and the ssh child's reaping.
#include "korvo_client/uhp.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_client/uhp_test_support.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::uhp {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::TempDir;
using uhp_test::drain;
using uhp_test::LocalApi;

std::filesystem::path fake_ssh(const TempDir& dir, const std::string& body) {
  const auto path = dir.path() / "ssh";
  korvo_testing::write_file(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(UhpClient, RemoteLinePastTheCapFailsAndClosesTheStream) {
#if defined(__SANITIZE_THREAD__)
  // Reading 64 MiB through the instrumented reader takes longer than the client's 12 s wait for
  // a reply, which then answers first.
  GTEST_SKIP() << "64 MiB outlast the reply wait under ThreadSanitizer";
#endif
  TempDir dir;
  // One byte more than a remote line may hold, with no line feed in sight; the shell makes it
  // on the fly so that only the client's side of the cap costs memory.
  korvo_testing::ScopedEnv env(
      {{"DASKO_SSH",
        fake_ssh(dir, fmt::format("head -c {} /dev/zero | tr '\\0' x", control::kMaxReplyLine + 1))
            .string()}});
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::SshEndpoint{transport::SshTarget{"box", "dasko", std::nullopt}})};
  auto inventory = client.inventory();
  ASSERT_FALSE(inventory);
  EXPECT_EQ(inventory.error().message(),
            "control API error: terminal.backend.inventory: reply too large");

  auto events = client.subscribe_after(std::nullopt);
  ASSERT_TRUE(events);
  auto failed = events->next_event();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "control API error: events.subscribe: reply too large");
  EXPECT_EQ(events->next_event().value(), std::nullopt);
}

TEST(UhpClient, TcpRequestsWork) {
  JsonLineServer server([](const korvo_testing::Request& r) { return Reply::result(r.params); });
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::TcpEndpoint{"127.0.0.1:" + std::to_string(server.port())})};
  EXPECT_EQ(client.request("echo", Json{{"a", 1}}).value(), (Json{{"a", 1}}));
}

TEST(UhpClient, ASilentGatewayTimesOutInsteadOfHoldingTheCaller) {
  JsonLineServer server([](const korvo_testing::Request&) { return Reply::silence(); });
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::TcpEndpoint{"127.0.0.1:" + std::to_string(server.port())})};
  const auto start = std::chrono::steady_clock::now();
  auto result = client.request("uhp.capabilities", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "control API error: uhp.capabilities: timed out");
  EXPECT_GE(std::chrono::steady_clock::now() - start, control::kReplyWait);
}

TEST(EventStream, DroppingItKillsAndReapsTheSshChild) {
  TempDir dir;
  const auto pid_file = dir.path() / "pid";
  const auto ssh =
      fake_ssh(dir, "echo $$ > '" + pid_file.string() +
                        "'\nprintf '{\"event\":\"hello\",\"sequence\":3}\\n'\nexec sleep 60");
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}});
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::SshEndpoint{transport::SshTarget{"box", "dasko", std::nullopt}})};
  {
    auto events = client.subscribe_after(2);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->next_event().value(), (UhpEvent{"hello", Json(), 3}));
  }
  pid_t pid = 0;
  std::ifstream(pid_file) >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), -1);  // gone and reaped, not a zombie
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace korvo_client::uhp
