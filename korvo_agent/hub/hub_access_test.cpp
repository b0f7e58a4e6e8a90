// Tests of access over the network: each level against the gateway's allowed list, the hub's
// own methods, the refusals and their audit lines, and the capability reply a device sees.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_agent/hub/access.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_client/discovery.h"
#include "testing/json_line_server.h"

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
