// Tests of a launch's start steps against a scripted request API: the new tab, the agent's start,
// the prompt typed once the agent is ready, and the failures as the daemon gave them.
#include "korvo_agent/hub/launch.h"

#include <gtest/gtest.h>

#include <atomic>

#include "korvo_client/json.h"
#include "testing/scripted_api.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

// A daemon with one workspace at /w/app whose new tab's shell is %4 in tab 2, and an agent
// phone-claude-8f3a21 already running elsewhere when `taken`.
struct Daemon {
  ScriptedApi api;
  std::string pane_cwd = "/w/app";
  bool lists_pane = true;

  Daemon() {
    api.answer_result("agent.list", R"({"agents":[]})");
    api.answer_result("pane.current", R"({"pane":"%4"})");
    api.answer_result("terminal.backend.inventory", R"({"terminals":[]})");
    api.answer_with("pane.list", [this](const auto&) {
      Json rows = Json::array({{{"pane", "%1"}, {"tab", "1"}, {"workspace_id", "ws_8F3a-21"},
                                {"cwd", "/w/app"}}});
      if (lists_pane) {
        rows.push_back(
            {{"pane", "%4"}, {"tab", "2"}, {"workspace_id", "ws_8F3a-21"}, {"cwd", pane_cwd}});
      }
      return Reply::result(Json{{"panes", rows}});
    });
  }

  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const auto& line : api.lines()) {
      out.push_back(korvo_client::parse_json(line).value()["method"]);
    }
    return out;
  }
  // The params of each request for `method`.
  std::vector<std::string> lines_of(std::string_view method) const {
    std::vector<std::string> out;
    for (const auto& line : api.lines()) {
      const Json request = korvo_client::parse_json(line).value();
      if (request["method"] == method) out.push_back(request["params"].dump());
    }
    return out;
  }
};

struct Launched {
  std::optional<Outcome> outcome;
  std::size_t gate_after_reply = 0;  // permits free once the reply came
};

Launched launch(Daemon& daemon, const LaunchRequest& request, const LaunchTiming& timing = {}) {
  auto gate = internal::FifoSemaphore::create(1);
  auto [tx, rx] = korvo_client::channel::bounded<Outcome>(1);
  auto permit = gate->acquire();
  EXPECT_TRUE(permit);
  launch_for_hub(daemon.api.client, request, std::move(*permit), LaunchReply(std::move(tx), nullptr),
                 timing);
  Launched out;
  out.gate_after_reply = gate->available();
  if (auto got = rx.try_recv()) out.outcome = std::move(*got);
  return out;
}

const LaunchRequest kClaude{"claude", "/w/app", "ws_8F3a-21", "fix the build", {"--model", "opus"}, true};

TEST(LaunchForHub, StartsAnAgentInTheNewTabsShellAndPromptsItAfterTheReply) {
  Daemon daemon;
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
  Daemon daemon;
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
  Daemon daemon;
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
    std::function<void(Daemon&)> script;
    std::string error;
  } kCases[] = {
      {"a terminal without a shell", kTerminal,
       [](Daemon& d) { d.api.answer_result("pane.current", "{}"); },
       R"({"code":"wrong_directory","message":"could not find the shell of the new tab"})"},
      {"an agent without a shell, not listed after", kClaude,
       [](Daemon& d) { d.api.answer_result("pane.current", "{}"); },
       R"({"code":"wrong_directory","message":"could not confirm that phone-claude-8f3a21 started in the workspace /w/app"})"},
      {"agent.start refused", kClaude,
       [](Daemon& d) { d.api.answer("agent.start", Reply::error("name_taken", "taken")); },
       R"({"code":"name_taken","message":"taken"})"},
      {"pane not listed", kClaude, [](Daemon& d) { d.lists_pane = false; },
       R"({"code":"wrong_directory","message":"could not tell which directory pane %4 started in"})"},
      {"workspace.open refused", kTerminal,
       [](Daemon& d) { d.api.answer("workspace.open", Reply::error("not_found", "no such folder")); },
       R"({"code":"not_found","message":"no such folder"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Daemon daemon;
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
    Daemon daemon;
    const auto start = std::chrono::steady_clock::time_point{};
    auto clock_ms = std::make_shared<std::atomic<long long>>(0);
    daemon.api.answer_with("agent.prompt", [clock_ms, c](const auto&) {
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
  Daemon daemon;
  auto gate = internal::FifoSemaphore::create(1);
  auto [tx, rx] = korvo_client::channel::bounded<Outcome>(1);
  { auto gone = std::move(rx); }
  launch_for_hub(daemon.api.client, kClaude, std::move(*gate->acquire()),
                 LaunchReply(std::move(tx), nullptr));
  EXPECT_EQ(daemon.lines_of("agent.start").size(), 1u);
  EXPECT_EQ(daemon.lines_of("agent.prompt").size(), 0u);
  EXPECT_EQ(gate->available(), 1u);
}

}  // namespace
}  // namespace korvo_agent::hub
