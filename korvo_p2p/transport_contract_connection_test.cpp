// korvo_p2p/transport_contract_connection_test.cpp — the stream-transport contract on every
// transport (see transport_contract.h): how connections close, are refused, fail their handshake,
// and how every wait ends at its deadline or at the endpoint's close.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "korvo_p2p/keys.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport_contract.h"
#include "korvo_p2p/transport_contract_steps.h"

namespace korvo_p2p::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST_P(TransportContract, CloseReachesThePeerWithItsCodeAndReason) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  // The wait starts before the close, so a blocked call has to be woken by it. Should the thread
  // start late, it must find the same reason.
  auto waiting = accept_bi_later(*c.client);
  c.server->close(403, "device not enrolled");

  // The origin is relative to the side that asks: the client sees Peer, while the server, which
  // called close, sees Local below.
  const CloseReason want{CloseReason::Origin::Peer, 403, "device not enrolled"};
  auto woken = waiting.get();
  ASSERT_FALSE(woken.has_value());
  const auto* closed = woken.error().get_if<Error::Closed>();
  ASSERT_NE(closed, nullptr) << woken.error().message();
  EXPECT_EQ(closed->reason, want);
  EXPECT_EQ(c.client->closed(), want);
  EXPECT_EQ(c.client->close_reason(), want);
  EXPECT_EQ(want.message(), "closed by peer: 403 device not enrolled");
  ASSERT_TRUE(c.server->close_reason().has_value());
  EXPECT_EQ(c.server->close_reason()->origin, CloseReason::Origin::Local);

  // Opening on an ended connection must fail with Closed, not wait out the deadline.
  auto late = c.client->open_bi(in(kGenerous));
  ASSERT_FALSE(late.has_value());
  EXPECT_TRUE(late.error().is<Error::Closed>()) << late.error().message();
}

TEST_P(TransportContract, RefusedPeerNeverReachesAcceptWhileAnOpenAlpnServesIt) {
  constexpr std::string_view kGuarded = "korvo/test/guarded";
  constexpr std::string_view kOpen = "korvo/test/open";
  // The hook may run on another thread than the test's, so the mutex guards the list. The hook
  // refers to both, which is why they are declared before the pair: locals are destroyed in
  // reverse, so the endpoints close while the two still exist.
  std::mutex mu;
  std::vector<std::pair<std::string, std::string>> asked;  // remote id, ALPN
  auto gate = [&](const EndpointId& remote, std::string_view alpn) {
    std::scoped_lock lock(mu);
    asked.emplace_back(remote.to_string(), std::string(alpn));
    // Only the ALPN decides, so the same client is refused on one protocol and admitted on the
    // other.
    return alpn == kOpen ? Admission::allow() : Admission::refuse(403, "device not enrolled");
  };
  const Pair pair = make_pair(serving({std::string(kGuarded), std::string(kOpen)}, 100, gate));
  ASSERT_TRUE(pair.server && pair.client);
  const CloseReason want{CloseReason::Origin::Peer, 403, "device not enrolled"};

  // Both outcomes are allowed, because a client can finish its handshake before the server's
  // refusal arrives. In that case accept_bi waits for the close, and only then is close_reason
  // sure to be set.
  auto refused = pair.client->connect(pair.server_addr, kGuarded, in(kGenerous));
  if (!refused) {
    const auto* closed = refused.error().get_if<Error::Closed>();
    ASSERT_NE(closed, nullptr) << refused.error().message();
    EXPECT_EQ(closed->reason, want);
  } else {
    auto bi = (*refused)->accept_bi(in(kGenerous));
    ASSERT_FALSE(bi.has_value());
    const auto* closed = bi.error().get_if<Error::Closed>();
    ASSERT_NE(closed, nullptr) << bi.error().message();
    EXPECT_EQ(closed->reason, want);
    EXPECT_EQ((*refused)->close_reason(), want);
  }

  auto admitted = pair.client->connect(pair.server_addr, kOpen, in(kGenerous));
  ASSERT_TRUE(admitted.has_value()) << admitted.error().message();
  // The guarded dial came first, so a refused connection that was queued by mistake would come out
  // here with the wrong ALPN.
  auto first = pair.server->accept(in(kGenerous));
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ((*first)->alpn(), kOpen);
  EXPECT_EQ((*first)->remote_id(), pair.client->id());
  // A timeout, not just any error, shows that the endpoint is still open and has nothing more to
  // hand out.
  auto none = pair.server->accept(in(300ms));
  ASSERT_FALSE(none.has_value());
  EXPECT_TRUE(timed_out(none.error())) << none.error().message();

  std::scoped_lock lock(mu);
  const std::string client_id = pair.client->id().to_string();
  // Exactly two entries in dial order: the hook ran once per connection, for the refused one too,
  // and was given the client's proven id.
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                       {client_id, std::string(kGuarded)}, {client_id, std::string(kOpen)}}));
}

TEST_P(TransportContract, DialsOfAnUnservedAlpnOrAWrongIdFailTheHandshake) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  ASSERT_TRUE(pair.server && pair.client);
  EndpointAddr wrong_id = pair.server_addr;
  // The network address stays right and only the id changes, so the dial reaches a server that
  // cannot prove the id asked for.
  wrong_id.id = SecretKey::generate().public_id();
  const struct {
    const char* name;
    EndpointAddr addr;
    std::string_view alpn;
  } kCases[] = {
      {"unserved ALPN", pair.server_addr, "korvo/test/unserved"},
      {"wrong id", wrong_id, kAlpn},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    auto conn = pair.client->connect(k.addr, k.alpn, in(kGenerous));
    ASSERT_FALSE(conn.has_value());
    EXPECT_TRUE(conn.error().is<Error::Handshake>()) << conn.error().message();
  }
  // Neither failed dial may leave a connection in the server's queue.
  auto none = pair.server->accept(in(100ms));
  EXPECT_FALSE(none.has_value());
}

TEST_P(TransportContract, EveryWaitEndsAtItsDeadline) {
  // A limit of one stream makes the second open wait.
  const Pair pair = make_pair(serving({std::string(kAlpn)}, 1));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  // This stream stays open for the whole test and takes the single slot, so a further open has to
  // wait. The byte written makes the stream known to the server, and reading it back leaves
  // nothing for the later reads to return.
  auto held = c.client->open_bi(in(kGenerous));
  ASSERT_TRUE(held.has_value()) << held.error().message();
  ASSERT_TRUE(held->send->write_all(bytes("x"), in(kGenerous)).has_value());
  auto unread = c.server->accept_bi(in(kGenerous));
  ASSERT_TRUE(unread.has_value()) << unread.error().message();
  std::uint8_t one[1];
  ASSERT_TRUE(unread->recv->read_some(one, in(kGenerous)).has_value());
  const std::vector<std::uint8_t> flood(kBeyondAnyWindow, 1);

  // The order matters: the flood comes last because it leaves bytes in the stream, which would let
  // read_some succeed and push read_to_end past its limit of 10. The accept rows wait because the
  // only connection is already taken and the server opens no stream.
  const struct {
    const char* name;
    std::function<std::string(Deadline)> wait;  // the error, or "success"
  } kWaits[] = {
      {"accept", [&](Deadline d) { return describe(pair.server->accept(d)); }},
      {"accept_bi", [&](Deadline d) { return describe(c.client->accept_bi(d)); }},
      {"read_some", [&](Deadline d) { return describe(unread->recv->read_some(one, d)); }},
      {"read_to_end", [&](Deadline d) { return describe(unread->recv->read_to_end(10, d)); }},
      {"open_bi past the limit", [&](Deadline d) { return describe(c.client->open_bi(d)); }},
      {"stopped", [&](Deadline d) { return describe(held->send->stopped(d)); }},
      {"write_all to a reader that does not read",
       [&](Deadline d) { return describe(held->send->write_all(flood, d)); }},
  };
  for (const auto& w : kWaits) {
    SCOPED_TRACE(w.name);
    // Computed anew for each row, so that every wait gets its full 150 ms.
    const Deadline deadline = in(150ms);
    EXPECT_THAT(w.wait(deadline), ::testing::EndsWith("timed out"));
    // Guards against a wait that reports a timeout too early.
    EXPECT_GE(Clock::now(), *deadline);
  }
}

TEST_P(TransportContract, EndpointCloseWakesEveryWaiter) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  auto bi = c.client->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value()) << bi.error().message();
  ASSERT_TRUE(bi->send->write_all(bytes("x"), in(kGenerous)).has_value());
  auto stream = c.server->accept_bi(in(kGenerous));
  ASSERT_TRUE(stream.has_value()) << stream.error().message();
  std::uint8_t one[1];
  // Takes the only byte sent, so that the read started below has to block.
  ASSERT_TRUE(stream->recv->read_some(one, in(kGenerous)).has_value());

  // One waiter for each kind of wait on the closing side, and one on the client, which learns of
  // the close from its peer.
  auto accepting = accept_later(*pair.server);
  auto accepting_bi = accept_bi_later(*c.server);
  auto reading = read_some_later(*stream->recv, one);
  auto peer = accept_bi_later(*c.client);
  // Give the waiters time to block; a waiter that comes late must still see the close.
  std::this_thread::sleep_for(50ms);
  pair.server->close();

  auto a = accepting.get();
  ASSERT_FALSE(a.has_value());
  EXPECT_TRUE(a.error().is<Error::Closed>()) << a.error().message();
  auto b = accepting_bi.get();
  auto r = reading.get();
  ASSERT_FALSE(b.has_value());
  ASSERT_FALSE(r.has_value());
  // Waits on the closing side must name the endpoint's close as origin. For the client only the
  // error kind is checked further down.
  for (const Error& err : {b.error(), r.error()}) {
    const auto* closed = err.get_if<Error::Closed>();
    ASSERT_NE(closed, nullptr) << err.message();
    EXPECT_EQ(closed->reason.origin, CloseReason::Origin::EndpointClosed);
    EXPECT_EQ(closed->reason.message(), "endpoint closed");
  }
  ASSERT_TRUE(c.server->close_reason().has_value());
  EXPECT_EQ(c.server->close_reason()->origin, CloseReason::Origin::EndpointClosed);
  auto p = peer.get();
  ASSERT_FALSE(p.has_value());
  EXPECT_TRUE(p.error().is<Error::Closed>()) << p.error().message();

  // A call made after the close must fail as well, not only those that were already waiting.
  auto after = pair.server->accept(in(kGenerous));
  ASSERT_FALSE(after.has_value());
  EXPECT_TRUE(after.error().is<Error::Closed>()) << after.error().message();
}

}  // namespace
}  // namespace korvo_p2p::testing
