// Tests of access over the network: each level against the gateway's allowed list, the hub's
// own methods, the refusals and their audit lines, and the capability reply a device sees.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_agent/hub/access.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using testing_support::HubNet;

const std::vector<std::string> kAllowed = {"agent.list", "task.add", "uhp.capabilities"};

Reply gateway_answer(const korvo_testing::Request& request) {
  if (request.method == "agent.list") return Reply::result(Json::array({"claude-1"}));
  if (request.method == "uhp.capabilities") {
    return Reply::result(korvo_client::parse_json(
        R"({"protocol":{"major":1},"access":{"level":"full","allowed_methods":[],"scope":"x"}})").value());
  }
  return Reply::result("from gateway");
}

// One device per level, the gateway allowing kAllowed, and the session's socket answering.
struct AccessNet {
  HubNet net{{{"phone", Level::View}, {"tablet", Level::Control}, {"laptop", Level::Operate}}};
  JsonLineServer gateway{gateway_answer};
  JsonLineServer socket{korvo_client::discovery::api_socket_path_for(std::nullopt),
                        [](const auto&) { return Reply::result("from socket"); }};
  AccessNet() { net.gateway_up(gateway, kAllowed); }

  std::string audit(std::size_t device, std::string_view tail) const {
    const Level levels[] = {Level::View, Level::Control, Level::Operate};
    return fmt::format("korvo-agent: audit: {} [{}] {}\n", net.device(device).name,
                       enroll::level_word(levels[device]), tail);
  }
};

TEST(HubAccess, LevelAndMethodDecideTheReplyAndTheAuditLine) {
  AccessNet a;
  const struct {
    std::size_t device;
    std::string_view request, reply, audit;  // audit: after the level, "" for none
  } kCases[] = {
      {0, R"({"id":7,"method":"task.add"})",
       R"({"id":7,"error":{"code":"forbidden","message":"task.add is not allowed for a view device"}})",
       "local task.add refused"},
      {0, R"({"id":1,"method":"agent.list"})", R"({"id":1,"result":["claude-1"]})", ""},
      {1, R"({"id":2,"method":"task.add","params":{"title":"t"}})",
       R"({"id":2,"result":"from socket"})", "local task.add ok"},
      {2, R"({"id":3,"method":"events.subscribe"})",
       R"({"id":3,"error":{"code":"unsupported","message":"streaming methods are not available through the hub"}})",
       "local events.subscribe refused"},
      {1, "{}",
       R"({"id":null,"error":{"code":"bad_request","message":"a request needs a method"}})",
       "local  refused"},
      {0, R"({"id":4,"method":"hub.sessions"})",
       R"({"id":4,"error":{"code":"forbidden","message":"hub.sessions is not allowed for a view device"}})",
       ""},
      {0, R"({"id":5,"method":"hub.gh.pulls"})",
       R"({"id":5,"error":{"code":"forbidden","message":"hub.gh.pulls is not allowed for a view device"}})",
       ""},
      {2, R"({"id":6,"method":"hub.gh.repos"})",
       R"({"id":6,"error":{"code":"unsupported","message":"unknown method hub.gh.repos"}})", ""},
      {0, R"({"id":8,"method":"hub.gh.repos"})",
       R"({"id":8,"error":{"code":"unsupported","message":"unknown method hub.gh.repos"}})", ""},
      {1, R"({"id":9,"method":"hub.run","machine":"beta"})",
       R"({"id":9,"error":{"code":"forbidden","message":"hub.run is not allowed for a control device"}})",
       "beta hub.run error forbidden"},
      {1, R"({"id":10,"method":"hub.gh.pull_create"})",
       R"({"id":10,"error":{"code":"forbidden","message":"hub.gh.pull_create is not allowed for a control device"}})",
       ""},
      {1, R"({"id":11,"method":"workspace.list"})",
       R"({"id":11,"error":{"code":"forbidden","message":"workspace.list is not allowed for a control device"}})",
       ""},
      {2, R"({"id":12,"method":"pane.send_input"})",
       R"({"id":12,"error":{"code":"forbidden","message":"pane.send_input is not allowed for a operate device"}})",
       "local pane.send_input refused"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    testing::internal::CaptureStderr();
    const std::string got = a.net.ask(c.device, c.request);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, std::string(c.reply) + "\n");
    EXPECT_EQ(err, c.audit.empty() ? "" : a.audit(c.device, c.audit));
    EXPECT_EQ((got + err).find(testing_support::kToken), std::string::npos);
  }
  // Only the forwarded reading calls reached the gateway; the socket had the one action.
  EXPECT_EQ(a.gateway.lines().size(), 1u);
  EXPECT_EQ(a.socket.lines().size(), 1u);
}

// Every method the hub answers itself or adds to a level's list, asked by a device paired at the
// lowest level: each one above it is refused with the access error, and none of those reaches a
// daemon: not the gateway, not the session's socket, not the daemon's binary nor `ssh`.
TEST(HubAccess, AViewDeviceCallsEveryHubMethodAndNoneAboveItsLevelReachesADaemon) {
  AccessNet a;
  a.net.write_ssh("echo \"$*\" >> '" + (a.net.dir() / "ssh-calls").string() + "'; exit 1");
  const auto forbidden = [](std::string_view method) {
    return fmt::format(R"({{"code":"forbidden","message":"{} is not allowed for a view device"}})",
                       method);
  };
  const std::string streaming =
      R"({"code":"unsupported","message":"streaming methods are not available through the hub"})";
  const struct {
    std::string_view method;
    std::string answer;  // the reply's error, or its result
    bool reaches = false;
  } kMethods[] = {
      {"hub.sessions", forbidden("hub.sessions")},
      {"hub.transcript", forbidden("hub.transcript")},
      {"hub.git.show", forbidden("hub.git.show")},
      {"hub.run", forbidden("hub.run")},
      {"hub.folders", forbidden("hub.folders")},
      {"hub.agents", forbidden("hub.agents")},
      {"hub.gh.status", forbidden("hub.gh.status")},
      {"hub.gh.issues", forbidden("hub.gh.issues")},
      {"hub.gh.issue", forbidden("hub.gh.issue")},
      {"hub.gh.pulls", forbidden("hub.gh.pulls")},
      {"hub.gh.pull", forbidden("hub.gh.pull")},
      {"hub.gh.pull_draft", forbidden("hub.gh.pull_draft")},
      {"hub.gh.issue_comment", forbidden("hub.gh.issue_comment")},
      {"hub.gh.pull_comment", forbidden("hub.gh.pull_comment")},
      {"hub.gh.pull_create", forbidden("hub.gh.pull_create")},
      {"diff.refresh", forbidden("diff.refresh")},
      {"diff.note.add", forbidden("diff.note.add")},
      {"diff.note.edit", forbidden("diff.note.edit")},
      {"diff.note.resolve", forbidden("diff.note.resolve")},
      {"diff.note.reopen", forbidden("diff.note.reopen")},
      {"diff.note.remove", forbidden("diff.note.remove")},
      {"diff.note.send", forbidden("diff.note.send")},
      {"task.add", forbidden("task.add")},
      {"task.start", forbidden("task.start")},
      {"agent.start", forbidden("agent.start")},
      {"workspace.open", forbidden("workspace.open")},
      {"pane.close", forbidden("pane.close")},
      {"events.wait", streaming},
      {"wait.output", streaming},
      {"events.subscribe", streaming},
      {"terminal.backend.observe", streaming},
      {"terminal.backend.wait_change", streaming},
      {"terminal.backend.wait_output", streaming},
      {"terminal.backend.events.subscribe", streaming},
      // The hub's methods of every level: the machine list is read from the daemon's binary.
      {"hub.machines", "", true},
      {"hub.push.register", R"({"registered":false})"},
      {"hub.push.unregister", R"({"registered":false})"},
  };
  const auto daemon_calls = [&] { return korvo_testing::read_file(a.net.daemon_calls()); };
  const auto ssh_calls = [&] { return korvo_testing::read_file(a.net.dir() / "ssh-calls"); };
  for (const auto& c : kMethods) {
    SCOPED_TRACE(c.method);
    const std::size_t gateway = a.gateway.lines().size(), socket = a.socket.lines().size();
    const std::string daemon = daemon_calls(), ssh = ssh_calls();
    for (const char* machine : {"local", "beta"}) {
      testing::internal::CaptureStderr();
      const Json reply = korvo_client::parse_json(
                             a.net.ask(0, fmt::format(R"({{"id":1,"method":"{}","machine":"{}"}})",
                                                      c.method, machine)))
                             .value();
      (void)testing::internal::GetCapturedStderr();
      if (c.answer.empty()) {
        EXPECT_TRUE(reply.contains("result")) << reply.dump();
      } else if (reply.contains("error")) {
        EXPECT_EQ(reply["error"].dump(), c.answer);
      } else {
        EXPECT_EQ(reply["result"].dump(), c.answer);
      }
    }
    EXPECT_EQ(a.gateway.lines().size(), gateway);
    EXPECT_EQ(a.socket.lines().size(), socket);
    EXPECT_EQ(ssh_calls(), ssh);
    EXPECT_EQ(daemon_calls() != daemon, c.reaches) << daemon_calls();
  }
  // A live stream is every level's: the live-update service follows the daemon's event feed for
  // it, on the agent's own subscription.
  EXPECT_TRUE(a.net.ask(0, R"({"id":1,"method":"hub.watch"})")
                  .starts_with(R"({"id":1,"result":{"watching":"local")"));
}

TEST(HubAccess, AGatewayThatHasNotReportedRefusesEveryLevel) {
  HubNet net{{{"phone", Level::View}, {"tablet", Level::Control}, {"laptop", Level::Operate}}};
  for (std::size_t device = 0; device < 3; ++device) {
    for (const char* method : {"agent.list", "task.add"}) {
      SCOPED_TRACE(fmt::format("{} {}", device, method));
      EXPECT_EQ(
          net.ask(device, fmt::format(R"({{"id":1,"method":"{}"}})", method)),
          R"({"id":1,"error":{"code":"unavailable","message":"the gateway has not reported what it allows yet"}})"
          "\n");
    }
  }
}

TEST(HubAccess, CapabilitiesListWhatTheDeviceMayCall) {
  AccessNet a;
  const auto access_of = [&](std::size_t device,
                             std::string_view request = R"({"id":1,"method":"uhp.capabilities"})") {
    return korvo_client::parse_json(a.net.ask(device, request)).value()["result"];
  };
  const Json view = access_of(0);
  EXPECT_EQ(view["access"]["allowed_methods"], Json::array({"agent.list", "uhp.capabilities"}));
  EXPECT_EQ(view["access"]["level"], "view");
  EXPECT_EQ(view["access"]["scope"], "x");  // the gateway's other members stay in place
  EXPECT_NE(view.dump().find(R"("access":{"level":"view","allowed_methods":)"), std::string::npos);

  Json operate_names = Json::array();
  for (const auto& name : kAllowed) operate_names.push_back(name);
  for (const auto name : operate_methods()) {
    if (name != "task.add") operate_names.push_back(name);
  }
  const Json operate = access_of(2);
  EXPECT_EQ(operate["access"]["allowed_methods"], operate_names);
  EXPECT_EQ(operate["access"]["level"], "operate");

  // A capabilities reply without an access object is the gateway's own.
  JsonLineServer plain([](const auto&) { return Reply::result(Json{{"protocol", 1}}); });
  a.net.gateway_up(plain, kAllowed);
  EXPECT_EQ(a.net.ask(0, R"({"id":1,"method":"uhp.capabilities"})"),
            R"({"id":1,"result":{"protocol":1}})"
            "\n");
}

}  // namespace
}  // namespace korvo_agent::hub
