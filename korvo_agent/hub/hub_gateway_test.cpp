// Tests of the gateway road: the exact request line with the token, the gateway's answers
// passed on or turned into "gateway: …" failures, the reply size limit, and a link that is
// down. The token appears in no reply and no line on standard error.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo_agent::hub {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using testing_support::HubNet;
using testing_support::kToken;

// The device's id "a" stays with the hub: the gateway sees the id "1", and the answer goes back
// under "a". Params the device left out are sent as an empty object.
TEST(HubGateway, SendsOneLineWithTheTokenAndPassesTheAnswerOn) {
  HubNet net{{{"tablet", Level::Control}}};
  JsonLineServer gateway([](const auto&) { return Reply::result(Json{{"agents", 2}}); });
  net.gateway_up(gateway, {"agent.list"});
  // The capture spans the request alone, and it has to be ended before another can begin.
  testing::internal::CaptureStderr();
  const std::string got = net.ask(0, R"({"id":"a","method":"agent.list"})");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, R"({"id":"a","result":{"agents":2}})"
                 "\n");
  EXPECT_EQ(err, "");
  // Comparing the whole list also shows that the request was sent just once. The doubled braces
  // are how fmt writes single ones.
  EXPECT_EQ(gateway.lines(),
            std::vector<std::string>{fmt::format(
                R"({{"id":"1","method":"agent.list","params":{{}},"auth":"{}"}})", kToken)});
}

// An answer without an error passes on its `result`, or null when there is none or the answer is
// no object. An `error` of any JSON type wins over a `result` beside it and is passed on
// unchanged. A blank line counts as no answer.
TEST(HubGateway, AnswersBecomeResultsErrorsOrGatewayFailures) {
  // Taking the parser's message at run time keeps this test independent of its wording.
  const std::string parse_text = korvo_client::parse_json("nope").error();
  const struct {
    const char* name;
    Reply answer;
    std::string reply;  // after {"id":1,
  } kCases[] = {
      {"a result", Reply::line(R"({"result":[1,2]})"), R"("result":[1,2]})"},
      {"no result", Reply::line(R"({"id":"1"})"), R"("result":null})"},
      {"not an object", Reply::line("[1,2]"), R"("result":null})"},
      {"an error object", Reply::error("pane_gone", "no pane %4"),
       R"("error":{"code":"pane_gone","message":"no pane %4"}})"},
      {"an error of another type", Reply::line(R"({"error":"busy","result":1})"),
       R"("error":"busy"})"},
      {"silent close", Reply::raw(""),
       R"("error":{"code":"unavailable","message":"gateway: the gateway closed without answering"}})"},
      {"a line of spaces", Reply::line("   "),
       R"("error":{"code":"unavailable","message":"gateway: the gateway closed without answering"}})"},
      {"not JSON", Reply::line("nope"),
       R"("error":{"code":"unavailable","message":)" + Json("gateway: " + parse_text).dump() +
           "}}"},
  };
  // Each case has its own hub and gateway, so no link or answer carries over from the case before.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HubNet net{{{"tablet", Level::Control}}};
    JsonLineServer gateway([&](const auto&) { return c.answer; });
    net.gateway_up(gateway, {"agent.list"});
    EXPECT_EQ(net.ask(0, R"({"id":1,"method":"agent.list"})"), R"({"id":1,)" + c.reply + "\n");
  }
}

TEST(HubGateway, AReplyPastSixtyFourMebibytesIsRefused) {
  HubNet net{{{"tablet", Level::Control}}};
  // The filler alone is 64 MiB, 67,108,864 bytes, and the JSON around it adds 13, so the line is
  // just past the limit.
  const std::string huge = R"({"result":")" + std::string(64u << 20, 'x') + R"("})";
  JsonLineServer gateway([&](const auto&) { return Reply::line(huge); });
  net.gateway_up(gateway, {"agent.list"});
  EXPECT_EQ(net.ask(0, R"({"id":1,"method":"agent.list"})", true, std::chrono::seconds(60)),
            R"({"id":1,"error":{"code":"unavailable","message":"gateway: reply too large"}})"
            "\n");
}

TEST(HubGateway, ALinkThatIsDownGivesItsErrorOrSaysTheGatewayIsNotRunning) {
  HubNet net{{{"tablet", Level::Control}}};
  JsonLineServer gateway([](const auto&) { return Reply::result(1); });
  net.gateway_up(gateway, {"agent.list"});
  // The server keeps listening after this. The text given here becomes the reply's message as it
  // stands, without the "gateway: " in front that failures of the exchange itself get.
  net.link->mark_down("the gateway exited with status 3");
  EXPECT_EQ(
      net.ask(0, R"({"id":1,"method":"agent.list"})"),
      R"({"id":1,"error":{"code":"unavailable","message":"the gateway exited with status 3"}})"
      "\n");

  // A link that was never up has no allowed list either, so a device never gets this far;
  // the call itself still says why.
  auto fresh = std::make_shared<supervisor::GatewayLink>();
  // Calling `forward` directly leaves out the device's request, so the link's own state decides
  // the answer.
  Hub hub(fresh, "studio", net.auth, std::nullopt);
  EXPECT_EQ(hub.forward("agent.list", Json::object(), "local", Level::Control).error().dump(),
            R"({"code":"unavailable","message":"the Dasko gateway is not running"})");
  // Covers the first half too: a link marked down is not tried, although its server could have
  // answered.
  EXPECT_TRUE(gateway.lines().empty());
}

TEST(HubGateway, AGatewayThatRefusesConnectionsIsUnavailable) {
  HubNet net{{{"tablet", Level::Control}}};
  int port = 0;
  {
    // The server ends with this block, which leaves a port number where nobody listens any more.
    JsonLineServer closed([](const auto&) { return Reply::result(1); });
    port = closed.port();
  }
  // The link claims to be up, so the failure comes from connecting and not from the link's state.
  net.link->mark_up(fmt::format("127.0.0.1:{}", port), {"agent.list"});
  testing::internal::CaptureStderr();
  const Json got =
      korvo_client::parse_json(net.ask(0, R"({"id":1,"method":"agent.list"})")).value();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got["error"]["code"], "unavailable");
  // The rest of the message is left open, since it depends on how the connection failed.
  EXPECT_TRUE(got["error"]["message"].get<std::string>().starts_with("gateway: "));
  EXPECT_EQ(got.dump().find(kToken), std::string::npos);
  EXPECT_EQ(err.find(kToken), std::string::npos);
}

}  // namespace
}  // namespace korvo_agent::hub
