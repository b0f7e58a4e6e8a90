// Tests of "hub.run" through the hub: the checks of a request's params, idempotency keys shared
// by repeats of one device and machine, and one launch at a time through a machine's start steps.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_client/discovery.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using testing_support::HubNet;
namespace fs = std::filesystem;

// The session's request API: a workspace at /w/app whose new tab's shell is %4. `agent.start`
// takes `start_delay`, fails while `start_failures` is above zero, and waits while `hold` is set.
struct LaunchDaemon {
  std::atomic<int> start_delay_ms{0};
  std::atomic<int> start_failures{0};
  std::atomic<bool> hold{false};
  // Set: "agent.start" leaves the file "local" here and waits up to 5 s for "remote" to appear.
  fs::path meet_dir;
  std::atomic<bool> met{false};
  JsonLineServer socket{korvo_client::discovery::api_socket_path_for(std::nullopt),
                        [this](const korvo_testing::Request& r) { return answer(r); }};

  Reply answer(const korvo_testing::Request& r) {
    if (r.method == "agent.list") return Reply::result(Json{{"agents", Json::array()}});
    if (r.method == "pane.current") return Reply::result(Json{{"pane", "%4"}});
    if (r.method == "terminal.backend.inventory") return Reply::result(Json{{"terminals", Json::array()}});
    if (r.method == "pane.list") {
      return Reply::result(Json{{"panes", Json::array({{{"pane", "%4"}, {"tab", "2"}, {"cwd", "/w/app"}}})}});
    }
    if (r.method == "agent.start") {
      std::this_thread::sleep_for(std::chrono::milliseconds(start_delay_ms.load()));
      for (int i = 0; hold.load() && i < 1000; ++i) std::this_thread::sleep_for(10ms);
      if (!meet_dir.empty()) {
        korvo_testing::write_file(meet_dir / "local", "");
        for (int i = 0; !fs::exists(meet_dir / "remote") && i < 500; ++i) {
          std::this_thread::sleep_for(10ms);
        }
        met = fs::exists(meet_dir / "remote");
      }
      if (start_failures.fetch_sub(1) > 0) return Reply::error("spawn_failed", "no such agent");
    }
    return Reply::result(nullptr);
  }

  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const auto& line : socket.lines()) out.push_back(Json::parse(line)["method"]);
    return out;
  }
  std::size_t count(std::string_view method) const {
    const auto all = methods();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), method));
  }
};

std::string run_line(const Json& params, int id = 1, std::string_view machine = "") {
  Json request = {{"id", id}, {"method", "hub.run"}, {"params", params}};
  if (!machine.empty()) request["machine"] = machine;
  return request.dump();
}

const Json kClaudeRun = {{"agent", "claude"}, {"path", "/w/app"}, {"workspace_id", "ws_8F3a-21"}};
const std::string kStarted =
    R"({"id":1,"result":{"started":true,"name":"phone-claude-8f3a21","pane":"%4","prompt":"none"}})"
    "\n";

TEST(HubRun, StartsAnAgentInTheWorkspaceForAnOperateDevice) {
  HubNet net({{"phone", Level::Operate}, {"viewer", Level::Control}});
  LaunchDaemon daemon;
  testing::internal::CaptureStderr();
  EXPECT_EQ(net.ask(0, run_line(kClaudeRun)), kStarted);
  EXPECT_EQ(daemon.methods(),
            (std::vector<std::string>{"agent.list", "workspace.open", "tab.new", "pane.current",
                                      "agent.list", "terminal.backend.inventory", "agent.start",
                                      "pane.list", "pane.focus"}));
  EXPECT_EQ(net.ask(1, run_line(kClaudeRun)),
            R"({"id":1,"error":{"code":"forbidden","message":"hub.run is not allowed for a control device"}})"
            "\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(fmt::format("korvo-agent: audit: {} [operate] local hub.run ok\n",
                                 net.device(0).name)),
            std::string::npos)
      << err;
  EXPECT_EQ(daemon.count("agent.start"), 1u);
}

TEST(HubRun, RefusesBadParamsBeforeTheDaemonHearsOfThem) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  const std::string kOneLine = "each of `args` must be one line of at most 500 bytes";
  const auto with = [](Json params, const char* key, Json value) {
    params[key] = std::move(value);
    return params;
  };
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
  EXPECT_EQ(daemon.socket.lines().size(), 0u);

  // What passes: a tab in a flag, a 128-byte key, a kind with blanks around it.
  Json fine = with(with(kClaudeRun, "args", Json::array({"-a\tb"})), "idempotency_key",
                   std::string(128, 'k'));
  fine["agent"] = "  claude ";
  EXPECT_EQ(net.ask(0, run_line(fine)), kStarted);
}

TEST(HubRun, RepeatsOfOneKeyShareOneLaunch) {
  HubNet net({{"phone", Level::Operate}, {"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.start_delay_ms = 300;
  const Json keyed = [] {
    Json p = kClaudeRun;
    p["idempotency_key"] = "k-1";
    return p;
  }();

  // Two at once from one device: one agent, equal replies.
  auto first = std::async(std::launch::async, [&] { return net.ask(0, run_line(keyed)); });
  auto second = std::async(std::launch::async, [&] { return net.ask(0, run_line(keyed)); });
  EXPECT_EQ(first.get(), kStarted);
  EXPECT_EQ(second.get(), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 1u);

  // The same key from another device (even of the same label) launches again; for another
  // machine it is that machine's own request.
  EXPECT_EQ(net.ask(1, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 2u);
  EXPECT_EQ(net.ask(0, run_line(keyed, 1, "beta")),
            R"({"id":1,"error":{"code":"not_found","message":"no usable machine `beta`"}})"
            "\n");

  // Within 600 s the first outcome answers; after that the key launches anew.
  net.advance_clock(599s);
  EXPECT_EQ(net.ask(0, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 2u);
  net.advance_clock(1s);
  EXPECT_EQ(net.ask(0, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 3u);
}

TEST(HubRun, AFailedLaunchIsForgottenSoItsRepeatRunsAgain) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.start_failures = 1;
  Json keyed = kClaudeRun;
  keyed["idempotency_key"] = "k-2";
  EXPECT_EQ(net.ask(0, run_line(keyed)),
            R"({"id":1,"error":{"code":"spawn_failed","message":"no such agent"}})"
            "\n");
  EXPECT_EQ(net.ask(0, run_line(keyed)), kStarted);
  EXPECT_EQ(daemon.count("agent.start"), 2u);
}

// The request that started a launch stops waiting (its time limit, or the device went away)
// while the daemon still holds "agent.start": a repeat of its key waits for that launch and
// gets its outcome, and no second agent is started.
TEST(HubRun, ARepeatAfterTheFirstRequestGaveUpGetsTheFirstOutcome) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.hold = true;
  Hub hub(net.link, "studio", net.auth, std::nullopt);
  Json keyed = kClaudeRun;
  keyed["idempotency_key"] = "k-3";

  std::stop_source gives_up;
  auto first = std::async(std::launch::async,
                          [&] { return hub.operate("local", keyed, "device-a", gives_up.get_token()); });
  for (int i = 0; daemon.count("agent.start") == 0 && i < 500; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(daemon.count("agent.start"), 1u);
  gives_up.request_stop();
  const Outcome abandoned = first.get();
  ASSERT_FALSE(abandoned);
  EXPECT_EQ(abandoned.error()["code"], "timeout");

  auto repeat = std::async(std::launch::async, [&] { return hub.operate("local", keyed, "device-a"); });
  std::this_thread::sleep_for(100ms);
  daemon.hold = false;
  const Outcome outcome = repeat.get();
  ASSERT_TRUE(outcome) << outcome.error().dump();
  EXPECT_EQ(outcome->dump(),
            R"({"started":true,"name":"phone-claude-8f3a21","pane":"%4","prompt":"none"})");
  EXPECT_EQ(daemon.count("agent.start"), 1u);
}

TEST(HubRun, LaunchesOnOneMachineGoThroughTheirStartStepsInTurn) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.start_delay_ms = 300;
  auto first = std::async(std::launch::async, [&] { return net.ask(0, run_line(kClaudeRun)); });
  auto second = std::async(std::launch::async, [&] { return net.ask(0, run_line(kClaudeRun)); });
  EXPECT_EQ(first.get(), kStarted);
  EXPECT_EQ(second.get(), kStarted);  // the daemon lists no agents, so the name repeats
  const auto methods = daemon.methods();
  std::vector<std::size_t> tabs, starts;
  for (std::size_t i = 0; i < methods.size(); ++i) {
    if (methods[i] == "tab.new") tabs.push_back(i);
    if (methods[i] == "agent.start") starts.push_back(i);
  }
  ASSERT_EQ(tabs.size(), 2u);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_GT(tabs[1], starts[0]);
}

// A saved machine whose daemon, reached through the `ssh` stand-in, waits in "agent.start" for
// the local one's: each sees the other only when the two launches run side by side.
TEST(HubRun, LaunchesOnThisAndASavedMachineRunSideBySide) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  daemon.meet_dir = net.dir();
  net.save_machines(Json::parse(
      R"([{"id":"beta","destination":"beta.example","remote_binary":"/opt/dasko","enabled":true}])"));
  net.write_ssh(fmt::format(
      "IFS= read -r line\n"
      "case \"$line\" in\n"
      "  *'\"agent.start\"'*) touch '{0}/remote'; i=0\n"
      "    while [ ! -f '{0}/local' ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done\n"
      "    [ -f '{0}/local' ] && touch '{0}/remote-met'\n"
      "    echo '{{\"id\":\"1\",\"result\":null}}' ;;\n"
      "  *'\"agent.list\"'*) echo '{{\"id\":\"1\",\"result\":{{\"agents\":[]}}}}' ;;\n"
      "  *'\"pane.current\"'*) echo '{{\"id\":\"1\",\"result\":{{\"pane\":\"%9\"}}}}' ;;\n"
      "  *'\"pane.list\"'*) echo "
      "'{{\"id\":\"1\",\"result\":{{\"panes\":[{{\"pane\":\"%9\",\"tab\":\"1\",\"cwd\":\"/r/app\"}}]}}}}' ;;\n"
      "  *) echo '{{\"id\":\"1\",\"result\":null}}' ;;\n"
      "esac",
      net.dir().string()));
  const Json remote = {{"agent", "claude"}, {"path", "/r/app"}};
  auto local = std::async(std::launch::async, [&] { return net.ask(0, run_line(kClaudeRun)); });
  auto far = std::async(std::launch::async, [&] { return net.ask(0, run_line(remote, 2, "beta")); });
  EXPECT_EQ(local.get(), kStarted);
  EXPECT_EQ(far.get(),
            R"({"id":2,"result":{"started":true,"name":"phone-claude-rapp","pane":"%9","prompt":"none"}})"
            "\n");
  EXPECT_TRUE(daemon.met);
  EXPECT_TRUE(fs::exists(net.dir() / "remote-met"));
}

TEST(HubRun, AModelTheMachineDoesNotKnowAddsNoFlags) {
  HubNet net({{"phone", Level::Operate}});
  LaunchDaemon daemon;
  Json params = kClaudeRun;
  params["model"] = "no-such-model";
  params["effort"] = "high";
  params["args"] = Json::array({"--verbose"});
  EXPECT_EQ(net.ask(0, run_line(params)), kStarted);
  params.erase("model");
  EXPECT_EQ(net.ask(0, run_line(params)), kStarted);
  for (const auto& line : daemon.socket.lines()) {
    const Json request = Json::parse(line);
    if (request["method"] == "agent.start") {
      EXPECT_EQ(request["params"]["args"], Json::array({"--verbose"}));
    }
  }
  EXPECT_EQ(daemon.count("agent.start"), 2u);
}

}  // namespace
}  // namespace korvo_agent::hub
