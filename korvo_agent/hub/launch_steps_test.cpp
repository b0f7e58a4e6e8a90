// Tests of a launch's start steps against a scripted request API: the new tab, the agent's start,
// the prompt typed once the agent is ready, and the failures as the daemon gave them.
#include "korvo_agent/hub/launch.h"

#include <gtest/gtest.h>

#include <atomic>

#include "korvo_agent/hub/launch_steps_test_support.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::Reply;
using testing_support::launch;
using testing_support::Launched;
using testing_support::StepsDaemon;

const LaunchRequest kClaude{"claude", "/w/app", "ws_8F3a-21", "fix the build", {"--model", "opus"}, true};

TEST(LaunchForHub, StartsAnAgentInTheNewTabsShellAndPromptsItAfterTheReply) {
  StepsDaemon daemon;
  const auto launched = launch(daemon, kClaude);
  ASSERT_TRUE(launched.outcome);
  ASSERT_TRUE(*launched.outcome) << launched.outcome->error().dump();
  EXPECT_EQ(launched.outcome->value().dump(),
            R"({"started":true,"name":"phone-claude-8f3a21","pane":"%4","prompt":"queued"})");
  EXPECT_EQ(launched.gate_after_reply, 1u);
  EXPECT_EQ(daemon.methods(),
            (std::vector<std::string>{"agent.list", "workspace.open", "tab.new", "pane.current",
                                      "agent.list", "terminal.backend.inventory", "agent.start",
                                      "pane.list", "pane.focus", "agent.prompt"}));
  EXPECT_EQ(daemon.lines_of("tab.new")[0], "{}");
  EXPECT_EQ(daemon.lines_of("agent.start")[0],
            R"({"name":"phone-claude-8f3a21","kind":"claude","args":["--model","opus"],"pane":"%4"})");
  EXPECT_EQ(daemon.lines_of("agent.prompt")[0],
            R"({"target":"%4","text":"fix the build"})");
}

TEST(LaunchForHub, ATerminalGetsItsPromptTypedWithALineFeed) {
  StepsDaemon daemon;
  const auto launched = launch(daemon, {"terminal", "/w/app/", "", "make test", {}, false});
  ASSERT_TRUE(launched.outcome && *launched.outcome);
  EXPECT_EQ(launched.outcome->value().dump(),
            R"({"started":true,"name":"terminal","pane":"%4","prompt":"queued"})");
  EXPECT_EQ(daemon.lines_of("agent.start").size(), 0u);
  EXPECT_EQ(daemon.lines_of("pane.send_input"),
            std::vector<std::string>{
                R"({"pane":"%4","text":"make test\n"})"});
}

TEST(LaunchForHub, APaneInAnotherFolderGetsNothingTypedAndItsLoneTabClosed) {
  StepsDaemon daemon;
  daemon.pane_cwd = "/tmp";
  const auto launched = launch(daemon, kClaude);
  ASSERT_TRUE(launched.outcome && !*launched.outcome);
  EXPECT_EQ(launched.outcome->error().dump(),
            R"({"code":"wrong_directory","message":"pane %4 started in /tmp, not in the workspace /w/app; nothing was typed into it"})");
  EXPECT_EQ(launched.gate_after_reply, 1u);
  EXPECT_EQ(daemon.lines_of("tab.close"),
            std::vector<std::string>{R"({"tab":"2"})"});
  EXPECT_EQ(daemon.lines_of("agent.prompt").size(), 0u);
}

TEST(LaunchForHub, StartFailuresAnswerAsTheDaemonSaid) {
  const LaunchRequest kTerminal{"terminal", "/w/app", "", "ls", {}, true};
  const struct {
    const char* what;
    const LaunchRequest& request;
    std::function<void(StepsDaemon&)> script;
    std::string error;
  } kCases[] = {
      {"a terminal without a shell", kTerminal,
       [](StepsDaemon& d) { d.answer_result("pane.current", "{}"); },
       R"({"code":"wrong_directory","message":"could not find the shell of the new tab"})"},
      {"an agent without a shell, not listed after", kClaude,
       [](StepsDaemon& d) { d.answer_result("pane.current", "{}"); },
       R"({"code":"wrong_directory","message":"could not confirm that phone-claude-8f3a21 started in the workspace /w/app"})"},
      {"agent.start refused", kClaude,
       [](StepsDaemon& d) { d.answer("agent.start", Reply::error("name_taken", "taken")); },
       R"({"code":"name_taken","message":"taken"})"},
      {"pane not listed", kClaude, [](StepsDaemon& d) { d.lists_pane = false; },
       R"({"code":"wrong_directory","message":"could not tell which directory pane %4 started in"})"},
      {"workspace.open refused", kTerminal,
       [](StepsDaemon& d) {
         d.answer("workspace.open", Reply::error("not_found", "no such folder"));
       },
       R"({"code":"not_found","message":"no such folder"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StepsDaemon daemon;
    c.script(daemon);
    const auto launched = launch(daemon, c.request);
    ASSERT_TRUE(launched.outcome && !*launched.outcome);
    EXPECT_EQ(launched.outcome->error().dump(), c.error);
    EXPECT_EQ(launched.gate_after_reply, 1u);
    EXPECT_EQ(daemon.lines_of("agent.prompt").size(), 0u);
  }
}

TEST(LaunchForHub, APromptWaitsForTheAgentToBeReadyForAtMost90Seconds) {
  const struct {
    std::chrono::seconds not_ready_for;
    bool delivered;
  } kCases[] = {{10s, true}, {3600s, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.not_ready_for.count());
    StepsDaemon daemon;
    const auto start = std::chrono::steady_clock::time_point{};
    auto clock_ms = std::make_shared<std::atomic<long long>>(0);
    daemon.answer_with("agent.prompt", [clock_ms, c](const auto&) {
      if (std::chrono::milliseconds(clock_ms->load()) < c.not_ready_for) {
        return Reply::error("agent_not_ready", "the agent is starting");
      }
      return Reply::result(nullptr);
    });
    LaunchTiming timing{[=] { return start + std::chrono::milliseconds(clock_ms->load()); },
                        [=](std::chrono::milliseconds d) { *clock_ms += d.count(); }};
    testing::internal::CaptureStderr();
    const auto launched = launch(daemon, kClaude, timing);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(launched.outcome && *launched.outcome);
    const std::string line = "korvo-agent: hub.run prompt for %4 not delivered: agent_not_ready\n";
    EXPECT_EQ(err, c.delivered ? "" : line);
    // One try at once and one every 750 ms: up to 10.5 s, or until 90 s have passed.
    EXPECT_EQ(daemon.lines_of("agent.prompt").size(), c.delivered ? 15u : 120u);
  }
}

TEST(LaunchForHub, AReplyNobodyWaitsForLeavesThePromptUntyped) {
  StepsDaemon daemon;
  auto gate = internal::FifoSemaphore::create(1);
  auto [tx, rx] = korvo_client::channel::bounded<Outcome>(1);
  { auto gone = std::move(rx); }
  launch_for_hub(daemon.client(), kClaude, std::move(*gate->acquire()),
                 LaunchReply(std::move(tx), nullptr));
  EXPECT_EQ(daemon.lines_of("agent.start").size(), 1u);
  EXPECT_EQ(daemon.lines_of("agent.prompt").size(), 0u);
  EXPECT_EQ(gate->available(), 1u);
}

}  // namespace
}  // namespace korvo_agent::hub
