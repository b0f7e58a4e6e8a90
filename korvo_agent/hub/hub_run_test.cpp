// Tests of "hub.run" through the hub: the checks of a request's params, and the launch and the
// flags it gives the daemon.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/hub/run_test_support.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using testing_support::HubNet;
using testing_support::kClaudeRun;
using testing_support::kStarted;
using testing_support::LaunchDaemon;
using testing_support::run_line;
namespace fs = std::filesystem;

TEST(HubRun, StartsAnAgentInTheWorkspaceForAnOperateDevice) {
  HubNet net({{"phone", Level::Operate}, {"viewer", Level::Control}});
  LaunchDaemon daemon;
  testing::internal::CaptureStderr();
  EXPECT_EQ(net.ask(0, run_line(kClaudeRun)), kStarted);
  // The exact sequence is pinned: agents are listed once before the workspace is opened and again
  // just before the start, and the pane is focused only after the agent runs.
  EXPECT_EQ(daemon.methods(),
            (std::vector<std::string>{"agent.list", "workspace.open", "tab.new", "pane.current",
                                      "agent.list", "terminal.backend.inventory", "agent.start",
                                      "pane.list", "pane.focus"}));
  EXPECT_EQ(net.ask(1, run_line(kClaudeRun)),
            R"({"id":1,"error":{"code":"forbidden","message":"hub.run is not allowed for a control device"}})"
            "\n");
  const std::string err = testing::internal::GetCapturedStderr();
  // A search rather than a full comparison, because the capture also spans the refused request of
  // the control device.
  EXPECT_NE(err.find(fmt::format("korvo-agent: audit: {} [operate] local hub.run ok\n",
                                 net.device(0).name)),
            std::string::npos)
      << err;
  // Still one: the control device was turned away before any launch.
  EXPECT_EQ(daemon.count("agent.start"), 1u);
}

TEST(HubRun, RefusesBadParamsBeforeTheDaemonHearsOfThem) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  const std::string kOneLine = "each of `args` must be one line of at most 500 bytes";
  // Takes the params by value, so kClaudeRun stays as it is and calls can be nested to put two
  // faults into one request.
  const auto with = [](Json params, const char* key, Json value) {
    params[key] = std::move(value);
    return params;
  };
  // The size cases sit one past their limits: 33 flags of 32, 501 bytes of 500, 129 of 128. The
  // NUL case gives its length of 3, as a string made from the bare literal would end before the
  // NUL. The last case has two faults and expects the key's message, which fixes that the key is
  // checked before the agent.
  const struct {
    const char* what;
    Json params;
    std::string message;
  } kCases[] = {
      {"a slash in agent", with(kClaudeRun, "agent", "a/b"),
       "`agent` must name an agent kind, like `pi` or `claude`"},
      {"a non-ASCII agent", with(kClaudeRun, "agent", "\xc3\xa9"),
       "`agent` must name an agent kind, like `pi` or `claude`"},
      {"no agent", Json{{"path", "/w/app"}}, "`agent` must name an agent kind, like `pi` or `claude`"},
      {"an empty path", with(kClaudeRun, "path", "  "), "`path` must be the workspace's directory"},
      {"args as a string", with(kClaudeRun, "args", "--fast"), "`args` must be a list of launch flags"},
      {"33 args", with(kClaudeRun, "args", std::vector<std::string>(33, "-v")),
       "`args` takes at most 32 flags"},
      {"a 501-byte flag", with(kClaudeRun, "args", Json::array({std::string(501, 'x')})), kOneLine},
      {"a line feed", with(kClaudeRun, "args", Json::array({"-a\n"})), kOneLine},
      {"a carriage return", with(kClaudeRun, "args", Json::array({"-a\r"})), kOneLine},
      {"a NUL", with(kClaudeRun, "args", Json::array({std::string("-a\0", 3)})), kOneLine},
      {"a terminal with flags",
       Json{{"agent", "terminal"}, {"path", "/w/app"}, {"args", Json::array({"-l"})}},
       "`args` are launch flags; a terminal has none"},
      {"a 129-byte key", with(kClaudeRun, "idempotency_key", std::string(129, 'k')),
       "`idempotency_key` is longer than 128 bytes"},
      {"a 129-byte key before a bad agent",
       with(with(kClaudeRun, "agent", "a/b"), "idempotency_key", std::string(129, 'k')),
       "`idempotency_key` is longer than 128 bytes"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Json refused = {{"id", 1}, {"error", {{"code", "bad_request"}, {"message", c.message}}}};
    EXPECT_EQ(net.ask(0, run_line(c.params)), refused.dump() + "\n");
  }
  // Checked once after all cases: none of them sent the daemon even the "agent.list" that begins a
  // launch.
  EXPECT_EQ(daemon.socket.lines().size(), 0u);

  // What passes: a tab in a flag, a 128-byte key, a kind with blanks around it.
  Json fine = with(with(kClaudeRun, "args", Json::array({"-a\tb"})), "idempotency_key",
                   std::string(128, 'k'));
  // The blanks are trimmed before the kind is checked and used, so the reply equals that of a
  // plain request.
  fine["agent"] = "  claude ";
  EXPECT_EQ(net.ask(0, run_line(fine)), kStarted);
}

// Launches twice, first with an unknown model and an effort, then with the effort alone. Neither
// may add to the caller's own flags, and the unknown model is no reason to refuse the launch.
TEST(HubRun, AModelTheMachineDoesNotKnowAddsNoFlags) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  Json params = kClaudeRun;
  params["model"] = "no-such-model";
  params["effort"] = "high";
  params["args"] = Json::array({"--verbose"});
  EXPECT_EQ(net.ask(0, run_line(params)), kStarted);
  params.erase("model");
  // With no idempotency key, this is a launch of its own and not a repeat answered from the first.
  EXPECT_EQ(net.ask(0, run_line(params)), kStarted);
  // The daemon's log holds every step of both launches; only the "agent.start" lines carry the
  // flags to compare.
  for (const auto& line : daemon.socket.lines()) {
    const Json request = korvo_client::parse_json(line).value();
    if (request["method"] == "agent.start") {
      EXPECT_EQ(request["params"]["args"], Json::array({"--verbose"}));
    }
  }
  // Without this count the loop would also pass if no "agent.start" had been sent at all.
  EXPECT_EQ(daemon.count("agent.start"), 2u);
}

}  // namespace
}  // namespace korvo_agent::hub
