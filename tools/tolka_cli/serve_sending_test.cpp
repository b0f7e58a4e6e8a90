// Tests of sending to a `tolka-cli serve` from a local peer built in the test: what the served
// peer prints for a channel line, and that an answer posted for an agent calls on none of its
// agents.
#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/stores.h"
#include "testing/temp_dir.h"
#include "tools/tolka_cli/served_peer_test_support.h"

namespace tolka_cli {
namespace {

using korvo_client::Json;
namespace peer = korvo_client::tolka::peer;

// What the served peer printed up to and including its answer to the next request.
std::vector<Json> through_next_answer(testing::ServedPeer& served) {
  std::vector<Json> out;
  for (Json line = served.next(); !line.is_discarded(); line = served.next()) {
    out.push_back(line);
    if (line.contains("request")) break;
  }
  return out;
}

std::vector<std::string> events_of(const std::vector<Json>& lines) {
  std::vector<std::string> out;
  for (const Json& line : lines) {
    if (line.contains("event")) out.push_back(line["event"].get<std::string>());
  }
  return out;
}

TEST(TolkaCliServeSending, AnAnswerPostedForAnAgentRaisesNoMentionAtTheServedPeer) {
  korvo_testing::TempDir tmp;
  const auto home_a = tmp.path() / "a";
  const korvo_client::tolka::Stores stores = korvo_client::tolka::open_stores(home_a);
  auto built = peer::Local::build(
      peer::Options{.dir = home_a / "tolka",
                    .nickname = "A",
                    .relays = std::vector<std::string>{},
                    .directory = stores.contacts,
                    .chats = stores.chats,
                    .channels = stores.channels,
                    .on_event = {},
                    .on_answered = {},
                    .taking_calls = true,
                    .bind_addr = korvo_p2p::UdpEndpoint(asio::ip::address_v4::loopback(), 0)});
  ASSERT_TRUE(built.has_value()) << built.error().message();
  const auto& a = *built;

  testing::ServedPeer b((tmp.path() / "b").string());
  const Json hello = b.next();
  ASSERT_TRUE(hello.is_object()) << b.err();
  const std::string b_id = hello["id"].get<std::string>();
  ASSERT_TRUE(stores.contacts->add(b_id, "B", hello["ticket"].get<std::string>()).has_value());
  b.send(R"({"command":"add","id":")" + a->id() + R"(","name":"A"})");
  ASSERT_EQ(b.next(), (Json{{"done", "add"}}));

  const auto channel = stores.channels->create("ops", std::vector<std::string>{b_id});
  ASSERT_TRUE(channel.has_value());
  ASSERT_TRUE(a->say_replying(*channel, "hello", "r0", std::nullopt, std::nullopt));
  EXPECT_EQ(events_of(through_next_answer(b)), std::vector<std::string>{"line"});
  // B's own agent "bot", attached to the channel.
  b.send(R"({"command":"daemons","list":[{"id":"x","name":"bot"}]})");
  ASSERT_EQ(b.next(), (Json{{"done", "daemons"}}));
  b.send(R"({"command":"attach","channel":")" + channel->id + R"(","agent":"x"})");
  ASSERT_EQ(b.next()["done"], "attach");

  ASSERT_TRUE(a->say_replying(*channel, "@bot here: done", "r1", "bot", std::nullopt));
  const auto answered = through_next_answer(b);
  EXPECT_EQ(events_of(answered), std::vector<std::string>{"line"});
  EXPECT_EQ(answered.front()["who"], "A/bot");
  ASSERT_TRUE(a->say_replying(*channel, "@bot look", "r2", std::nullopt, std::nullopt));
  EXPECT_EQ(events_of(through_next_answer(b)), (std::vector<std::string>{"line", "mention"}));
  EXPECT_EQ(b.finish(), 0) << b.err();
}

}  // namespace
}  // namespace tolka_cli
