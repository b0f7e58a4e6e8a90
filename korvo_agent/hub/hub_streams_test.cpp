// Tests of the connection and its streams: a revoked device on one connection, a stream that
// brings no request (at once or after the wait), lines that do not parse, the read limit, and
// escaped audit lines (the hand-overs of "hub.watch" and "hub.push." are in hub_handover_test.cpp).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport.h"
#include "testing/json_line_server.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using testing_support::HubNet;

constexpr std::string_view kNoRequest =
    R"({"id":null,"error":{"code":"bad_request","message":"no request received"}})"
    "\n";

TEST(HubStreams, ARevokedDeviceIsToldOnEveryStreamOfItsConnection) {
  HubNet net{{{"phone", Level::Operate}}};
  EXPECT_EQ(net.ask(0, R"({"id":1,"method":"hub.machines"})").substr(0, 18),
            R"({"id":1,"result":{)");
  ASSERT_TRUE(net.auth->revoke_device(net.device(0).id).value().value());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(
        net.ask(0, R"({"id":2,"method":"hub.machines"})"),
        R"({"id":null,"error":{"code":"forbidden","message":"this device is no longer paired"}})"
        "\n");
  }
}

TEST(HubStreams, NoRequestIsAnsweredAtOnceOrAfterTheWait) {
  HubNet net{{{"tablet", Level::Control}}};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(net.ask(0, ""), kNoRequest);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

  // At the same time: a device that keeps its stream open and silent, and one that sends a
  // blank every 300 ms without ever ending the line. The wait bounds the whole read.
  start = std::chrono::steady_clock::now();
  std::string silent_reply;
  std::jthread silent([&] { silent_reply = net.ask(0, "", false, 30s); });
  auto dribble = net.device(0).connection->open_bi(korvo_p2p::in(5s));
  ASSERT_TRUE(dribble);
  std::atomic<bool> answered{false};
  std::jthread writer([&] {
    (void)dribble->send->write_all(korvo_p2p::bytes("{"));
    while (!answered) {
      std::this_thread::sleep_for(300ms);
      if (!dribble->send->write_all(korvo_p2p::bytes(" "))) break;
    }
  });
  auto reply = dribble->recv->read_to_end(1024, korvo_p2p::in(30s));
  answered = true;
  writer.join();
  ASSERT_TRUE(reply) << reply.error().message();
  EXPECT_EQ(std::string(reply->begin(), reply->end()), kNoRequest);
  silent.join();
  EXPECT_EQ(silent_reply, kNoRequest);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, kRequestWait - 100ms);
  EXPECT_LT(waited, kRequestWait + 10s);
}

TEST(HubStreams, LinesThatDoNotParseAreBadRequests) {
  HubNet net{{{"tablet", Level::Control}}};
  const std::string parse_text = korvo_client::parse_json("{nope").error();
  EXPECT_EQ(
      net.ask(0, "  {nope \n{\"method\":\"hub.machines\"}\n"),
      R"({"id":null,"error":{"code":"bad_request","message":)" + Json(parse_text).dump() + "}}\n");
  EXPECT_EQ(net.ask(0, "\xff\xfe\n"), kNoRequest);
  EXPECT_EQ(
      net.ask(0, std::string(200, '[') + std::string(200, ']')),
      R"({"id":null,"error":{"code":"bad_request","message":"nested more than 128 levels deep"}})"
      "\n");
}

TEST(HubStreams, ALineIsReadUpToItsLineFeedOrTheLimit) {
  HubNet net{{{"tablet", Level::Control}}};
  // Exactly the limit of one JSON object, then more without a line feed: the cut is parsed.
  const std::string head = R"({"id":5,"method":"hub.machines","pad":")";
  std::string line = head + std::string(kMaxRequestLine - head.size() - 2, 'p') + "\"}";
  ASSERT_EQ(line.size(), kMaxRequestLine);
  const std::string cut = net.ask(0, line + "trailing bytes");
  EXPECT_TRUE(cut.starts_with(R"({"id":5,"result":{"host":"studio")")) << cut.substr(0, 200);

  // One byte more and the cut falls inside the text.
  line.insert(head.size(), "p");
  EXPECT_TRUE(net.ask(0, line).starts_with(R"({"id":null,"error":{"code":"bad_request")"));

  // What follows the line feed is never read.
  EXPECT_TRUE(net.ask(0, "{\"id\":6,\"method\":\"hub.machines\"}\n{junk")
                  .starts_with(R"({"id":6,"result":)"));
}

TEST(HubStreams, AuditLinesEscapeWhatTheDeviceChose) {
  HubNet net{{{"pho\x1bne", Level::Control}}};
  JsonLineServer gateway([](const auto&) { return Reply::result(1); });
  net.gateway_up(gateway, {"agent.list"});
  testing::internal::CaptureStderr();
  const std::string got = net.ask(
      0, Json{{"id", 1}, {"method", "x\nkorvo-agent: audit: forged"}, {"machine", "a\\b"}}.dump());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(got.starts_with(R"({"id":1,"error":{"code":"forbidden")"));
  EXPECT_EQ(err, fmt::format("korvo-agent: audit: pho\\u001bne ({}) [control] a\\\\b "
                             "x\\u000akorvo-agent: audit: forged refused\n",
                             net.device(0).id.substr(0, 8)));
}

}  // namespace
}  // namespace korvo_agent::hub
