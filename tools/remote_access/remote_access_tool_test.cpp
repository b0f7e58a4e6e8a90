#include "tools/remote_access/remote_access_tool.h"

#include <gtest/gtest.h>

#include "korvo/gui/remote_access/test_support.h"

namespace korvo::tools::remote_access {
namespace {

using gui::remote_access::test_support::AgentSocket;
using gui::remote_access::test_support::StandInAgent;
using gui::remote_access::test_support::status_reply;

TEST(RemoteAccessTool, UsageErrors) {
  const std::vector<std::string> kCases[] = {
      {}, {"code"}, {"code", "root"}, {"on", "now"}, {"bogus"}};
  for (const auto& args : kCases) {
    SCOPED_TRACE(args.empty() ? "" : args[0]);
    const auto result = run(args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.out.starts_with("usage: korvo-remote-access on|off|restart|code LEVEL"));
  }
}

TEST(RemoteAccessTool, CommandsPrintTheSnapshotOnceTheirWorkIsDone) {
  StandInAgent agent;
  AgentSocket socket(agent.home());
  socket.set_status(status_reply());
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::vector<std::string> calls;
  } kCases[] = {
      {{"snapshot"}, 0, "phase: Running\nconnector: studio (e1), up\n", {}},
      {{"code", "operate"},
       0,
       "phase: Off\ncode: C0DE (control, expires at 1700000600)\nlink: korvo://pair/x\n",
       {}},
      {{"on"}, 0, "phase: Running\nconnector: studio (e1), up\n", {"service install"}},
      {{"off"}, 0, "phase: Off\n", {"service install", "service uninstall"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    const auto result = run(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(agent.calls(), c.calls);
  }
  EXPECT_EQ(socket.count("new_code"), 1u);
  EXPECT_NE(socket.requests().at(1).find(R"("level":"operate")"), std::string::npos);

  agent.script("install", {.seconds = 0, .fail = "Error: no systemd"});
  const auto failed = run({"on"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.out, "phase: Off\nerror: connector error: no systemd\n");
}

}  // namespace
}  // namespace korvo::tools::remote_access
