// korvo_p2p/transport_contract_test.cpp — the stream-transport contract, checked the same way on
// every transport (see transport_contract.h), and its instantiation for the in-process transport.
#include "korvo_p2p/transport_contract.h"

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
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"

namespace korvo_p2p::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

ServeOptions serving(std::vector<std::string> alpns, std::uint32_t max_streams = 100,
                     AdmissionHook admission = {}) {
  ServeOptions o;
  o.alpns = std::move(alpns);
  o.admission = std::move(admission);
  o.max_incoming_bidi_streams = max_streams;
  return o;
}

// The pair of one test, closed when the test ends so that no endpoint outlives it.
struct Pair : TransportPair {
  ~Pair() {
    if (client) client->close();
    if (server) server->close();
  }
};

Pair make_pair(ServeOptions serve) {
  auto made = TransportContract::GetParam().make(std::move(serve));
  EXPECT_TRUE(made.has_value()) << made.error().message();
  if (!made) return Pair{{nullptr, nullptr, {EndpointId::from_bytes({}), std::nullopt, {}}}};
  return Pair{std::move(*made)};
}

// A connected pair of connection handles: the client's and the server's view of one connection.
struct Connected {
  std::shared_ptr<Connection> client;
  std::shared_ptr<Connection> server;
};

Connected connect_both(const Pair& pair, std::string_view alpn = kAlpn) {
  auto accepted =
      std::async(std::launch::async, [&] { return pair.server->accept(in(kGenerous)); });
  auto dialled = pair.client->connect(pair.server_addr, alpn, in(kGenerous));
  auto server = accepted.get();
  EXPECT_TRUE(dialled.has_value()) << dialled.error().message();
  EXPECT_TRUE(server.has_value()) << server.error().message();
  if (!dialled || !server) return {};
  return {*dialled, *server};
}

bool timed_out(const Error& e) { return e.is<Error::TimedOut>(); }

template <class T>
std::string describe(const std::expected<T, Error>& r) {
  return r ? std::string("success") : r.error().message();
}

TEST_P(TransportContract, RequestAndReplyCarryBothVerifiedIds) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  ASSERT_TRUE(pair.server && pair.client);
  auto served = std::async(std::launch::async, [&]() -> std::string {
    auto conn = pair.server->accept(in(kGenerous));
    if (!conn) return "accept: " + conn.error().message();
    EXPECT_EQ((*conn)->remote_id(), pair.client->id());
    EXPECT_EQ((*conn)->alpn(), kAlpn);
    auto bi = (*conn)->accept_bi(in(kGenerous));
    if (!bi) return "accept_bi: " + bi.error().message();
    auto request = bi->recv->read_to_end(1024, in(kGenerous));
    if (!request) return "read: " + request.error().message();
    if (auto w = bi->send->write_all(bytes("pong:" + text(*request)), in(kGenerous)); !w)
      return "write: " + w.error().message();
    if (auto f = bi->send->finish(); !f) return "finish: " + f.error().message();
    // Dropping the connection now could cut the reply off: the caller closes it once it has
    // read. Waiting for a stream that never comes is a wait for that close with a bound.
    auto end = (*conn)->accept_bi(in(kGenerous));
    if (end) return "a stream where the close was expected";
    const auto* closed = end.error().get_if<Error::Closed>();
    if (!closed) return "waiting for the close: " + end.error().message();
    EXPECT_EQ(closed->reason, (CloseReason{CloseReason::Origin::Peer, 0, "done"}));
    return "";
  });

  auto conn = pair.client->connect(pair.server_addr, kAlpn, in(kGenerous));
  ASSERT_TRUE(conn.has_value()) << conn.error().message();
  EXPECT_EQ((*conn)->remote_id(), pair.server->id());
  EXPECT_EQ((*conn)->alpn(), kAlpn);
  EXPECT_EQ((*conn)->close_reason(), std::nullopt);
  auto bi = (*conn)->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value()) << bi.error().message();
  ASSERT_TRUE(bi->send->write_all(bytes("ping"), in(kGenerous)).has_value());
  ASSERT_TRUE(bi->send->finish().has_value());
  auto reply = bi->recv->read_to_end(1024, in(kGenerous));
  ASSERT_TRUE(reply.has_value()) << reply.error().message();
  EXPECT_EQ(text(*reply), "pong:ping");
  (*conn)->close(0, "done");
  EXPECT_EQ(served.get(), "");
}

TEST_P(TransportContract, FinishedBytesArriveAfterTheWriterIsDropped) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  {
    auto bi = c.client->open_bi(in(kGenerous));
    ASSERT_TRUE(bi.has_value()) << bi.error().message();
    ASSERT_TRUE(bi->send->write_all(bytes("abc"), in(kGenerous)).has_value());
    ASSERT_TRUE(bi->send->finish().has_value());
    // Finishing then dropping both halves must not abandon what was written.
    auto in_flight = c.server->accept_bi(in(kGenerous));
    ASSERT_TRUE(in_flight.has_value()) << in_flight.error().message();
    bi = {};
    std::string got;
    std::uint8_t buf[2];
    while (true) {
      auto n = in_flight->recv->read_some(buf, in(kGenerous));
      ASSERT_TRUE(n.has_value()) << n.error().message();
      if (*n == 0) break;
      got.append(buf, buf + *n);
    }
    EXPECT_EQ(got, "abc");
  }
}

TEST_P(TransportContract, ReadToEndAcceptsTheLimitAndRefusesOneByteMore) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  const struct {
    std::size_t size;
    std::size_t limit;
    bool ok;
  } kCases[] = {
      {0, 0, true},
      {1000, 1000, true},
      {1001, 1000, false},
      {1, 0, false},
      {300000, 300000, true},  // many stream windows
      {300001, 300000, false},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(::testing::Message() << k.size << " bytes, limit " << k.limit);
    auto bi = c.client->open_bi(in(kGenerous));
    ASSERT_TRUE(bi.has_value()) << bi.error().message();
    // The writer may be held by flow control, so it runs beside the reader; after a refusal its
    // writes fail with Reset, which is not what this case checks.
    auto writer = std::async(std::launch::async, [&] {
      const std::vector<std::uint8_t> payload(k.size, 0x5a);
      if (bi->send->write_all(payload, in(kGenerous))) (void)bi->send->finish();
    });
    auto stream = c.server->accept_bi(in(kGenerous));
    ASSERT_TRUE(stream.has_value()) << stream.error().message();
    auto all = stream->recv->read_to_end(k.limit, in(kGenerous));
    writer.get();
    if (k.ok) {
      ASSERT_TRUE(all.has_value()) << all.error().message();
      EXPECT_EQ(all->size(), k.size);
      EXPECT_TRUE(std::all_of(all->begin(), all->end(), [](auto b) { return b == 0x5a; }));
    } else {
      ASSERT_FALSE(all.has_value());
      const auto* too_long = all.error().get_if<Error::TooLong>();
      ASSERT_NE(too_long, nullptr) << all.error().message();
      EXPECT_EQ(too_long->limit, k.limit);
      EXPECT_EQ(all.error().message(), "stream too long");
    }
  }
}

TEST_P(TransportContract, StopMakesTheWriterSeeReset) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  auto bi = c.client->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value()) << bi.error().message();
  ASSERT_TRUE(bi->send->write_all(bytes("x"), in(kGenerous)).has_value());
  auto stream = c.server->accept_bi(in(kGenerous));
  ASSERT_TRUE(stream.has_value()) << stream.error().message();
  std::uint8_t one[1];
  ASSERT_TRUE(stream->recv->read_some(one, in(kGenerous)).has_value());
  stream->recv->stop(7);

  auto code = bi->send->stopped(in(kGenerous));
  ASSERT_TRUE(code.has_value()) << code.error().message();
  EXPECT_EQ(*code, std::optional<std::uint64_t>(7));
  auto write = bi->send->write_all(bytes("more"), in(kGenerous));
  ASSERT_FALSE(write.has_value());
  const auto* reset = write.error().get_if<Error::Reset>();
  ASSERT_NE(reset, nullptr) << write.error().message();
  EXPECT_EQ(reset->code, 7u);
  EXPECT_EQ(write.error().message(), "stream reset by peer (code 7)");
}

TEST_P(TransportContract, ResetReachesTheReader) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  auto bi = c.client->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value()) << bi.error().message();
  ASSERT_TRUE(bi->send->write_all(bytes("abc"), in(kGenerous)).has_value());
  bi->send->reset(9);
  auto stream = c.server->accept_bi(in(kGenerous));
  ASSERT_TRUE(stream.has_value()) << stream.error().message();
  auto all = stream->recv->read_to_end(1024, in(kGenerous));
  ASSERT_FALSE(all.has_value());
  const auto* reset = all.error().get_if<Error::Reset>();
  ASSERT_NE(reset, nullptr) << all.error().message();
  EXPECT_EQ(reset->code, 9u);
}

TEST_P(TransportContract, CloseReachesThePeerWithItsCodeAndReason) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  auto waiting = std::async(std::launch::async, [&] { return c.client->accept_bi(in(kGenerous)); });
  c.server->close(403, "device not enrolled");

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

  auto late = c.client->open_bi(in(kGenerous));
  ASSERT_FALSE(late.has_value());
  EXPECT_TRUE(late.error().is<Error::Closed>()) << late.error().message();
}

TEST_P(TransportContract, RefusedPeerNeverReachesAcceptWhileAnOpenAlpnServesIt) {
  constexpr std::string_view kGuarded = "korvo/test/guarded";
  constexpr std::string_view kOpen = "korvo/test/open";
  std::mutex mu;
  std::vector<std::pair<std::string, std::string>> asked;  // remote id, ALPN
  auto gate = [&](const EndpointId& remote, std::string_view alpn) {
    std::scoped_lock lock(mu);
    asked.emplace_back(remote.to_string(), std::string(alpn));
    return alpn == kOpen ? Admission::allow() : Admission::refuse(403, "device not enrolled");
  };
  const Pair pair = make_pair(serving({std::string(kGuarded), std::string(kOpen)}, 100, gate));
  ASSERT_TRUE(pair.server && pair.client);
  const CloseReason want{CloseReason::Origin::Peer, 403, "device not enrolled"};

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
  auto first = pair.server->accept(in(kGenerous));
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ((*first)->alpn(), kOpen);
  EXPECT_EQ((*first)->remote_id(), pair.client->id());
  auto none = pair.server->accept(in(300ms));
  ASSERT_FALSE(none.has_value());
  EXPECT_TRUE(timed_out(none.error())) << none.error().message();

  std::scoped_lock lock(mu);
  const std::string client_id = pair.client->id().to_string();
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                       {client_id, std::string(kGuarded)}, {client_id, std::string(kOpen)}}));
}

TEST_P(TransportContract, FortyStreamsCompleteWithAtMostSixteenOpenOnTheServer) {
  constexpr int kStreams = 40;
  constexpr std::uint32_t kLimit = 16;
  const Pair pair = make_pair(serving({std::string(kAlpn)}, kLimit));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);

  std::mutex mu;
  std::condition_variable cv;
  int open = 0, most = 0, accepted = 0;
  auto server = std::async(std::launch::async, [&] {
    std::vector<std::thread> handlers;
    for (int i = 0; i < kStreams; ++i) {
      auto stream = c.server->accept_bi(in(kGenerous));
      if (!stream) {
        ADD_FAILURE() << "accept_bi: " << stream.error().message();
        break;
      }
      {
        std::scoped_lock lock(mu);
        ++accepted;
      }
      cv.notify_all();
      handlers.emplace_back([&, bi = std::move(*stream)] {
        auto request = bi.recv->read_to_end(64, in(kGenerous));
        {
          // Hold the stream until the limit is full (or every stream has come), so that the
          // count shows the limit and not the speed of the handlers.
          std::unique_lock lock(mu);
          most = std::max(most, ++open);
          cv.notify_all();
          cv.wait_for(lock, kGenerous, [&] { return open == int(kLimit) || accepted == kStreams; });
          --open;
        }
        if (!request) return;
        (void)bi.send->write_all(bytes("re:" + text(*request)), in(kGenerous));
        (void)bi.send->finish();
        (void)bi.send->stopped(in(kGenerous));
      });
    }
    for (auto& t : handlers) t.join();
  });

  std::vector<std::string> replies(kStreams);
  std::vector<std::thread> callers;
  for (int i = 0; i < kStreams; ++i) {
    callers.emplace_back([&, i] {
      auto bi = c.client->open_bi(in(kGenerous));
      if (!bi) return;
      if (!bi->send->write_all(bytes(std::to_string(i)), in(kGenerous))) return;
      if (!bi->send->finish()) return;
      if (auto r = bi->recv->read_to_end(64, in(kGenerous))) replies[i] = text(*r);
    });
  }
  for (auto& t : callers) t.join();
  server.get();
  for (int i = 0; i < kStreams; ++i) EXPECT_EQ(replies[i], "re:" + std::to_string(i));
  EXPECT_EQ(most, int(kLimit));
}

TEST_P(TransportContract, DialsOfAnUnservedAlpnOrAWrongIdFailTheHandshake) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  ASSERT_TRUE(pair.server && pair.client);
  EndpointAddr wrong_id = pair.server_addr;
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
  auto none = pair.server->accept(in(100ms));
  EXPECT_FALSE(none.has_value());
}

TEST_P(TransportContract, EveryWaitEndsAtItsDeadline) {
  // A limit of one stream makes the second open wait.
  const Pair pair = make_pair(serving({std::string(kAlpn)}, 1));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);
  auto held = c.client->open_bi(in(kGenerous));
  ASSERT_TRUE(held.has_value()) << held.error().message();
  ASSERT_TRUE(held->send->write_all(bytes("x"), in(kGenerous)).has_value());
  auto unread = c.server->accept_bi(in(kGenerous));
  ASSERT_TRUE(unread.has_value()) << unread.error().message();
  std::uint8_t one[1];
  ASSERT_TRUE(unread->recv->read_some(one, in(kGenerous)).has_value());
  const std::vector<std::uint8_t> flood(kBeyondAnyWindow, 1);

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
    const Deadline deadline = in(150ms);
    EXPECT_THAT(w.wait(deadline), ::testing::EndsWith("timed out"));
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
  ASSERT_TRUE(stream->recv->read_some(one, in(kGenerous)).has_value());

  auto accepting =
      std::async(std::launch::async, [&] { return pair.server->accept(in(kGenerous)); });
  auto accepting_bi =
      std::async(std::launch::async, [&] { return c.server->accept_bi(in(kGenerous)); });
  auto reading =
      std::async(std::launch::async, [&] { return stream->recv->read_some(one, in(kGenerous)); });
  auto peer = std::async(std::launch::async, [&] { return c.client->accept_bi(in(kGenerous)); });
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

  auto after = pair.server->accept(in(kGenerous));
  ASSERT_FALSE(after.has_value());
  EXPECT_TRUE(after.error().is<Error::Closed>()) << after.error().message();
}

TransportUnderTest mem_transport() {
  return {"mem", [](ServeOptions serve) -> std::expected<TransportPair, Error> {
            auto network = MemNetwork::create();
            auto server = network->bind(SecretKey::generate(), std::move(serve));
            auto client = network->bind(SecretKey::generate(), {});
            EndpointAddr addr = server->addr();
            return TransportPair{std::move(server), std::move(client), std::move(addr)};
          }};
}

INSTANTIATE_TEST_SUITE_P(Mem, TransportContract, ::testing::Values(mem_transport()),
                         TransportContract::name_of);

}  // namespace
}  // namespace korvo_p2p::testing
