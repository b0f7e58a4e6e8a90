// Tests of the node's calls: the cached connection and its dials, the reading of replies and
// their size limit, and what a peer's close leads to (a broken connection's retry and the time
// limit are in call_retry_test.cpp).
#include "korvo_client/tolka/node/node.h"

#include <gtest/gtest.h>

#include "korvo_client/netlog.h"
#include "korvo_client/tolka/node/node_test_support.h"
#include "korvo_p2p/ticket.h"

namespace korvo_client::tolka::node::testing {
namespace {

class CallTest : public NodeNetTest {};

// The text of a reply {"result": "<x…>"} of exactly `size` bytes.
std::string reply_of_size(std::size_t size) {
  const std::string frame = R"({"result":""})";
  return R"({"result":")" + std::string(size - frame.size(), 'x') + R"("})";
}

TEST_P(CallTest, HealthThroughTheTicketReusesOneConnectionAndIsLogged) {
  auto service = health_service();
  Node b = node(service);
  Node a = node(health_service());
  auto peer = korvo_p2p::parse_ticket(b.ticket());
  ASSERT_TRUE(peer.has_value()) << peer.error().message();

  const auto dials_before = dials();
  const auto calls_before = calls();
  auto first = a.call(*peer, "health", Json::object());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, (Json{{"name", "test"}}));
  EXPECT_EQ(dials() - dials_before, 1u);
  auto second = a.call(*peer, "health", Json::object());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(dials() - dials_before, 1u);
  EXPECT_EQ(calls() - calls_before, 2u);

  using Asked = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(service->asked(), (Asked{{a.id(), "health"}, {a.id(), "health"}}));

  const auto recent = netlog::recent(1);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].kind, netlog::Kind::ChatPeer);
  EXPECT_EQ(static_cast<int>(recent[0].kind), 0);
  EXPECT_EQ(recent[0].label, "health");
  EXPECT_EQ(recent[0].detail, b.id().substr(0, 10));
  EXPECT_EQ(recent[0].detail.size(), 10u);
  EXPECT_TRUE(recent[0].ok);
  EXPECT_TRUE(recent[0].took.has_value());
}

TEST_P(CallTest, RepliesAreReadAndOnlyTransportFailuresDropTheConnection) {
  const std::size_t kLimit = NodeConfig{}.max_reply;
  ASSERT_EQ(kLimit, 8'388'608u);
  const struct {
    const char* method;
    std::string reply;
    std::expected<Json, CallError> want;
    bool kept;  // the next call goes on the same connection
  } kCases[] = {
      {"refused", R"({"error":{"code":"unauthorized","message":"x"}})",
       std::unexpected(CallError::refused(wire::WireError("unauthorized", "x"))), true},
      {"empty", "", std::unexpected(CallError::unreadable()), true},
      {"not-json", "hello", std::unexpected(CallError::unreadable()), true},
      {"not-a-reply", R"({"answer":1})", std::unexpected(CallError::unreadable()), true},
      {"at-limit", reply_of_size(kLimit), Json(std::string(kLimit - 13, 'x')), true},
      {"past-limit", reply_of_size(kLimit + 1),
       std::unexpected(CallError::unreachable("stream too long")), false},
  };
  std::map<std::string, std::string> replies;
  for (const auto& c : kCases) replies[c.method] = c.reply;
  auto peer = scripted([&](korvo_p2p::BiStream& stream, const std::string& request) {
    const auto parsed = wire::parse_request(request);
    const auto it = parsed ? replies.find(parsed->method) : replies.end();
    answer(stream, it != replies.end() ? it->second : R"({"result":"ok"})");
  });
  Node a = node(health_service());
  ASSERT_TRUE(a.call(peer->addr(), "warm-up", Json::object()).has_value());

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    const auto dials_before = dials();
    const auto got = a.call(peer->addr(), c.method, Json::object());
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(dials() - dials_before, 0u);
    const auto recent = netlog::recent(1);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].ok, c.want.has_value() || c.kept);

    ASSERT_TRUE(a.call(peer->addr(), "next", Json::object()).has_value());
    EXPECT_EQ(dials() - dials_before, c.kept ? 0u : 1u);
  }
}

TEST_P(CallTest, AfterThePeerClosesTheConnectionTheNextCallDialsBeforeSending) {
  auto peer = scripted([](korvo_p2p::BiStream& stream, const std::string&) {
    answer(stream, R"({"result":"ok"})");
  });
  Node a = node(health_service());
  ASSERT_TRUE(a.call(peer->addr(), "health", Json::object()).has_value());
  const auto dials_before = dials();
  auto cached = a.connection(peer->addr(), in(kGenerous));
  ASSERT_TRUE(cached.has_value());
  EXPECT_EQ(dials(), dials_before);  // the cached one

  peer->close_connections(7, "going away");
  const auto reason = (*cached)->closed();
  EXPECT_EQ(reason.origin, korvo_p2p::CloseReason::Origin::Peer);
  EXPECT_EQ(reason.code, 7u);

  auto after = a.call(peer->addr(), "health", Json::object());
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(dials() - dials_before, 1u);
  auto fresh = a.connection(peer->addr(), in(kGenerous));
  ASSERT_TRUE(fresh.has_value());
  EXPECT_NE(*fresh, *cached);
}

TEST_P(CallTest, AFailedDialIsUnreachableWithTheLayersTextAndIsNotRetried) {
  auto other = bare(serve_options({}));
  // The address of that endpoint under an id it does not hold.
  auto addr = other.addr;
  addr.id = korvo_p2p::SecretKey::generate().public_id();
  Node a = node(health_service());
  const auto dials_before = dials();
  auto got = a.call(addr, "health", Json::object());
  ASSERT_FALSE(got.has_value());
  ASSERT_EQ(got.error().kind(), CallError::Kind::Unreachable);
  EXPECT_TRUE(got.error().text().starts_with("handshake failed: ")) << got.error().text();
  EXPECT_EQ(dials() - dials_before, 1u);
  EXPECT_FALSE(netlog::recent(1).at(0).ok);
}

INSTANTIATE_TEST_SUITE_P(Net, CallTest, kBothNets, NodeNetTest::name_of);

}  // namespace
}  // namespace korvo_client::tolka::node::testing
