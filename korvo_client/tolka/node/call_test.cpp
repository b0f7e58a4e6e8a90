// Tests of the node's calls: the cached connection and its dials, and what a peer's close leads
// to (the reading of replies is in call_reply_test.cpp; a broken connection's retry and the time
// limit are in call_retry_test.cpp).
#include "korvo_client/tolka/node/node.h"

#include <gtest/gtest.h>

#include "korvo_client/netlog.h"
#include "korvo_client/tolka/node/node_test_support.h"
#include "korvo_p2p/ticket.h"

namespace korvo_client::tolka::node::testing {
namespace {

// Checks when a call dials and when it reuses the cached connection, by comparing dials() before
// and after. The peers are a real node reached through its ticket, a scripted peer that closes its
// connections, and an address that carries the wrong id. The newest log entry shows how a call was
// recorded, on success and on a failed dial.
class CallTest : public NodeNetTest {};

TEST_P(CallTest, HealthThroughTheTicketReusesOneConnectionAndIsLogged) {
  auto service = health_service();
  Node b = node(service);
  Node a = node(health_service());
  auto peer = korvo_p2p::parse_ticket(b.ticket());
  ASSERT_TRUE(peer.has_value()) << peer.error().message();

  // Both counts are compared as differences, so calls and dials made earlier do not matter.
  const auto dials_before = dials();
  const auto calls_before = calls();
  auto first = a.call(*peer, "health", Json::object());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, (Json{{"name", "test"}}));
  EXPECT_EQ(dials() - dials_before, 1u);
  auto second = a.call(*peer, "health", Json::object());
  ASSERT_TRUE(second.has_value());
  // Still 1 in total: the second call added no dial.
  EXPECT_EQ(dials() - dials_before, 1u);
  EXPECT_EQ(calls() - calls_before, 2u);

  using Asked = std::vector<std::pair<std::string, std::string>>;
  // A request carries only a method and params; the caller's id comes from the connection, so the
  // service sees the id of `a` both times.
  EXPECT_EQ(service->asked(), (Asked{{a.id(), "health"}, {a.id(), "health"}}));

  const auto recent = netlog::recent(1);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].kind, netlog::Kind::ChatPeer);
  // Pins the number behind the kind as well as its name.
  EXPECT_EQ(static_cast<int>(recent[0].kind), 0);
  EXPECT_EQ(recent[0].label, "health");
  EXPECT_EQ(recent[0].detail, b.id().substr(0, 10));
  EXPECT_EQ(recent[0].detail.size(), 10u);
  EXPECT_TRUE(recent[0].ok);
  EXPECT_TRUE(recent[0].took.has_value());
}

TEST_P(CallTest, AfterThePeerClosesTheConnectionTheNextCallDialsBeforeSending) {
  auto peer = scripted([](korvo_p2p::BiStream& stream, const std::string&) {
    answer(stream, R"({"result":"ok"})");
  });
  Node a = node(health_service());
  ASSERT_TRUE(a.call(peer->addr(), "health", Json::object()).has_value());
  const auto dials_before = dials();
  // Asking for the connection must return the one the call left behind. It is held here to be
  // compared with its successor.
  auto cached = a.connection(peer->addr(), in(kGenerous));
  ASSERT_TRUE(cached.has_value());
  EXPECT_EQ(dials(), dials_before);  // the cached one

  peer->close_connections(7, "going away");
  // Makes sure this side knows of the close before the next call. Otherwise the call might send on
  // a connection that still looks open, which is the retry case and not this one.
  const auto reason = (*cached)->closed();
  EXPECT_EQ(reason.origin, korvo_p2p::CloseReason::Origin::Peer);
  EXPECT_EQ(reason.code, 7u);

  auto after = a.call(peer->addr(), "health", Json::object());
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(dials() - dials_before, 1u);
  auto fresh = a.connection(peer->addr(), in(kGenerous));
  ASSERT_TRUE(fresh.has_value());
  // One dial and a different connection: the closed one was replaced, not handed out again.
  EXPECT_NE(*fresh, *cached);
}

TEST_P(CallTest, AFailedDialIsUnreachableWithTheLayersTextAndIsNotRetried) {
  auto other = bare(serve_options({}));
  // The address of that endpoint under an id it does not hold.
  auto addr = other.addr;
  // The address leads to a live endpoint, but that endpoint cannot prove it holds this id, so the
  // dial fails in the handshake.
  addr.id = korvo_p2p::SecretKey::generate().public_id();
  Node a = node(health_service());
  const auto dials_before = dials();
  auto got = a.call(addr, "health", Json::object());
  ASSERT_FALSE(got.has_value());
  ASSERT_EQ(got.error().kind(), CallError::Kind::Unreachable);
  EXPECT_TRUE(got.error().text().starts_with("handshake failed: ")) << got.error().text();
  // Exactly one dial: a second attempt would make this 2.
  EXPECT_EQ(dials() - dials_before, 1u);
  EXPECT_FALSE(netlog::recent(1).at(0).ok);
}

INSTANTIATE_TEST_SUITE_P(Net, CallTest, kBothNets, NodeNetTest::name_of);

}  // namespace
}  // namespace korvo_client::tolka::node::testing
