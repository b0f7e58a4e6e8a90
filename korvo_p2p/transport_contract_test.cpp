// korvo_p2p/transport_contract_test.cpp — the stream-transport contract, checked the same way on
// every transport (see transport_contract.h): what streams carry and how they end (the
// connections' own checks are in transport_contract_connection_test.cpp); and the suite's
// instantiation for the in-process transport.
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
#include "korvo_p2p/transport_contract_steps.h"

namespace korvo_p2p::testing {
namespace {

using namespace std::chrono_literals;

// The serving lambda hands back its first failure as a string, because ASSERT_* can only leave a
// function that returns void. An empty string means the whole exchange went as planned, and the
// last line of the test checks for it.
TEST_P(TransportContract, RequestAndReplyCarryBothVerifiedIds) {
  const Pair pair = make_pair(serving({std::string(kAlpn)}));
  ASSERT_TRUE(pair.server && pair.client);
  auto served = beside_reporting([&]() -> std::string {
    auto conn = pair.server->accept(in(kGenerous));
    if (!conn) return "accept: " + conn.error().message();
    EXPECT_EQ((*conn)->remote_id(), pair.client->id());
    EXPECT_EQ((*conn)->alpn(), kAlpn);
    auto bi = (*conn)->accept_bi(in(kGenerous));
    if (!bi) return "accept_bi: " + bi.error().message();
    // This returns only when the caller has finished its sending half, so the finish() after
    // "ping" is as much a part of the request as its bytes.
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
    // The code and reason must be the ones the caller passes to close(0, "done"), with Peer as the
    // origin because the other side closed.
    EXPECT_EQ(closed->reason, (CloseReason{CloseReason::Origin::Peer, 0, "done"}));
    return "";
  });

  auto conn = pair.client->connect(pair.server_addr, kAlpn, in(kGenerous));
  ASSERT_TRUE(conn.has_value()) << conn.error().message();
  EXPECT_EQ((*conn)->remote_id(), pair.server->id());
  EXPECT_EQ((*conn)->alpn(), kAlpn);
  // An open connection has no close reason yet, which is told apart from a close with code 0.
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

// Once finish() has succeeded, delivery must not depend on the writer's objects staying alive. The
// server accepts the stream first but reads nothing until the client's halves are gone.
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
    // Assigning an empty value destroys the client's sending and receiving halves while "abc" is
    // still unread.
    bi = {};
    std::string got;
    // Two bytes are fewer than the three sent, so the payload needs at least two reads and the
    // loop has to put the pieces together.
    std::uint8_t buf[2];
    while (true) {
      auto n = in_flight->recv->read_some(buf, in(kGenerous));
      ASSERT_TRUE(n.has_value()) << n.error().message();
      // Zero bytes is the clean end of the stream. An abandoned stream would give an error instead
      // and fail the assertion above.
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
    // `size` bytes are sent and read with `limit`; `ok` says whether the read must succeed, which
    // is the case exactly when size <= limit.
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
  // All cases share one connection and each opens its own stream, so a refusal must also leave the
  // connection usable: {1, 0} and {300000, 300000} run after 1001 bytes were refused.
  for (const auto& k : kCases) {
    SCOPED_TRACE(::testing::Message() << k.size << " bytes, limit " << k.limit);
    auto bi = c.client->open_bi(in(kGenerous));
    ASSERT_TRUE(bi.has_value()) << bi.error().message();
    // The writer may be held by flow control, so it runs beside the reader; after a refusal its
    // writes fail with Reset, which is not what this case checks.
    auto writer = beside([&] {
      const std::vector<std::uint8_t> payload(k.size, 0x5a);
      // With size 0 nothing is written and finish() alone has to make the stream reach the server
      // and end it.
      if (bi->send->write_all(payload, in(kGenerous))) (void)bi->send->finish();
    });
    auto stream = c.server->accept_bi(in(kGenerous));
    ASSERT_TRUE(stream.has_value()) << stream.error().message();
    auto all = stream->recv->read_to_end(k.limit, in(kGenerous));
    // The writer uses `bi` and `k` by reference, so it is waited for before the checks below can
    // leave this round of the loop.
    writer.get();
    if (k.ok) {
      ASSERT_TRUE(all.has_value()) << all.error().message();
      EXPECT_EQ(all->size(), k.size);
      EXPECT_TRUE(std::all_of(all->begin(), all->end(), [](auto b) { return b == 0x5a; }));
    } else {
      ASSERT_FALSE(all.has_value());
      const auto* too_long = all.error().get_if<Error::TooLong>();
      ASSERT_NE(too_long, nullptr) << all.error().message();
      // The error carries the limit that was passed in, not the number of bytes that arrived.
      EXPECT_EQ(too_long->limit, k.limit);
      EXPECT_EQ(all.error().message(), "stream too long");
    }
  }
}

// A reader that gives up with stop(7) must show up on the writing side twice: as the result of
// stopped() and as the Reset error of the next write, both with code 7.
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

  // Waiting here first makes the next step certain: by the time write_all runs the stop has
  // arrived, whereas a write made at once could be taken before the news came.
  auto code = bi->send->stopped(in(kGenerous));
  ASSERT_TRUE(code.has_value()) << code.error().message();
  // The expected tells whether the wait itself succeeded; the optional inside it holds the peer's
  // code.
  EXPECT_EQ(*code, std::optional<std::uint64_t>(7));
  auto write = bi->send->write_all(bytes("more"), in(kGenerous));
  ASSERT_FALSE(write.has_value());
  const auto* reset = write.error().get_if<Error::Reset>();
  ASSERT_NE(reset, nullptr) << write.error().message();
  EXPECT_EQ(reset->code, 7u);
  EXPECT_EQ(write.error().message(), "stream reset by peer (code 7)");
}

// The stream is reset without a finish() and before the server accepts it. The server must still
// be given the stream, and its read must end in Reset with code 9 rather than pass "abc" off as a
// complete message.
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

TEST_P(TransportContract, FortyStreamsCompleteWithAtMostSixteenOpenOnTheServer) {
  constexpr int kStreams = 40;
  constexpr std::uint32_t kLimit = 16;
  const Pair pair = make_pair(serving({std::string(kAlpn)}, kLimit));
  auto c = connect_both(pair);
  ASSERT_TRUE(c.client && c.server);

  std::mutex mu;
  std::condition_variable cv;
  // All three are guarded by `mu`: handlers now holding a stream, the highest such count, and
  // streams accepted so far. `most` is read without the lock at the end, after every thread has
  // been joined.
  int open = 0, most = 0, accepted = 0;
  auto server = beside([&] {
    std::vector<std::thread> handlers;
    for (int i = 0; i < kStreams; ++i) {
      auto stream = c.server->accept_bi(in(kGenerous));
      if (!stream) {
        // A failure is recorded and the loop left, rather than the function, so that the handlers
        // already started are still joined; destroying a joinable std::thread ends the process.
        ADD_FAILURE() << "accept_bi: " << stream.error().message();
        break;
      }
      {
        std::scoped_lock lock(mu);
        ++accepted;
      }
      // Wakes the handlers that wait for `accepted` to reach 40. No further stream comes after
      // that, so those still waiting could not count on the limit filling again.
      cv.notify_all();
      handlers.emplace_back([&, bi = std::move(*stream)] {
        auto request = bi.recv->read_to_end(64, in(kGenerous));
        {
          // Hold the stream until the limit is full (or every stream has come), so that the
          // count shows the limit and not the speed of the handlers.
          std::unique_lock lock(mu);
          // Raising the count and recording the peak happen under one lock, so no other handler
          // can change `open` in between.
          most = std::max(most, ++open);
          cv.notify_all();
          cv.wait_for(lock, kGenerous, [&] { return open == int(kLimit) || accepted == kStreams; });
          --open;
        }
        // A failed read is acted on only after the hold, so that `open` goes up and down once for
        // every handler. The caller then gets no reply, which the comparison at the end shows.
        if (!request) return;
        (void)bi.send->write_all(bytes("re:" + text(*request)), in(kGenerous));
        (void)bi.send->finish();
        (void)bi.send->stopped(in(kGenerous));
      });
    }
    for (auto& t : handlers) t.join();
  });

  // Sized in advance so that each caller writes only its own element and needs no lock. A caller
  // that fails returns early and leaves "", which does not match "re:" and its number.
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
  // The callers are joined first and the server after them; only then are `replies` and `most`
  // read.
  for (auto& t : callers) t.join();
  server.get();
  for (int i = 0; i < kStreams; ++i) EXPECT_EQ(replies[i], "re:" + std::to_string(i));
  EXPECT_EQ(most, int(kLimit));
}

TransportUnderTest mem_transport() {
  return {"mem", [](ServeOptions serve) -> std::expected<TransportPair, Error> {
            // Each call makes a network of its own, so the pairs of different tests do not share
            // one.
            auto network = MemNetwork::create();
            auto server = network->bind(SecretKey::generate(), std::move(serve));
            auto client = network->bind(SecretKey::generate(), {});
            // Taken before the return statement, whose braces are evaluated left to right: by the
            // time the third member is built, `server` has been moved from.
            EndpointAddr addr = server->addr();
            return TransportPair{std::move(server), std::move(client), std::move(addr)};
          }};
}

// Runs every TransportContract test once with the in-process transport; name_of supplies the
// parameter's part of the test names.
INSTANTIATE_TEST_SUITE_P(Mem, TransportContract, ::testing::Values(mem_transport()),
                         TransportContract::name_of);

}  // namespace
}  // namespace korvo_p2p::testing
