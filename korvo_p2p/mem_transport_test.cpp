// What the in-process transport does beyond the shared contract (transport_contract_test.cpp):
// dropped halves and handles, the accounting of stream slots, the window and re-binding an id.
#include "korvo_p2p/mem_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <numeric>
#include <vector>

#include "korvo_p2p/p2p_test_support.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;

// A server and a client on one in-process network, the client's connection accepted.
struct ConnectedNet {
  // `max_streams` is the server's limit, so it bounds the streams the client may have open towards
  // it; the client keeps its default limit.
  explicit ConnectedNet(std::uint32_t max_streams = 100, MemNetworkOptions options = {})
      : network(MemNetwork::create(options)) {
    ServeOptions serve;
    serve.alpns = {std::string(kAlpn)};
    serve.max_incoming_bidi_streams = max_streams;
    server = network->bind(SecretKey::generate(), std::move(serve));
    client = network->bind(SecretKey::generate(), {});
    // `connect` queues the server's handle before it returns, so one thread can dial first and
    // accept afterwards without a deadlock.
    auto c = client->connect(server->addr(), kAlpn);
    auto s = server->accept(in(kGenerous));
    // The ASSERT macros return from the enclosing function and can't be used in a constructor. A
    // failed setup leaves a handle null instead, which is why the tests check both handles before
    // using them.
    EXPECT_TRUE(c && s);
    if (c) client_conn = *c;
    if (s) server_conn = *s;
  }

  std::shared_ptr<MemNetwork> network;
  std::shared_ptr<MemEndpoint> server, client;
  std::shared_ptr<Connection> client_conn, server_conn;
};

TEST(MemTransport, DroppedHalvesAbandonTheirDirection) {
  ConnectedNet net;
  ASSERT_TRUE(net.client_conn && net.server_conn);
  auto bi = net.client_conn->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value());
  ASSERT_TRUE(bi->send->write_all(bytes("partial"), in(kGenerous)).has_value());
  // The sender's destructor resets with code 0 and clears the 7 buffered bytes. The stream itself
  // stays in the server's queue, so `accept_bi` still succeeds and the loss shows up on reading.
  bi->send.reset();  // dropped before finishing: the message is cut off
  auto stream = net.server_conn->accept_bi(in(kGenerous));
  ASSERT_TRUE(stream.has_value());
  auto read = stream->recv->read_to_end(1024, in(kGenerous));
  ASSERT_FALSE(read.has_value());
  ASSERT_TRUE(read.error().is<Error::Reset>()) << read.error().message();
  EXPECT_EQ(read.error().get_if<Error::Reset>()->code, 0u);

  // The reader going away stops the other direction.
  bi->recv.reset();
  // The inner optional tells the outcomes apart: a code means the reader stopped the stream, while
  // an empty one would mean the writer had finished or reset it.
  auto stopped = stream->send->stopped(in(kGenerous));
  ASSERT_TRUE(stopped.has_value()) << stopped.error().message();
  EXPECT_EQ(*stopped, std::optional<std::uint64_t>(0));
  EXPECT_TRUE(stream->send->write_all(bytes("x"), in(kGenerous)).error().is<Error::Reset>());
}

TEST(MemTransport, TheLastHandleOfASideClosesTheConnection) {
  ConnectedNet net;
  ASSERT_TRUE(net.client_conn && net.server_conn);
  auto bi = net.client_conn->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value());
  // Both halves in `bi` share the client's anchor with this handle, so two references to it
  // remain.
  net.client_conn.reset();
  // A live stream still holds the connection open.
  ASSERT_TRUE(bi->send->write_all(bytes("hi"), in(kGenerous)).has_value());
  // The message has to be read before the client's last half goes: once the connection has a close
  // reason, reads report that even if bytes are still buffered.
  ASSERT_TRUE(bi->send->finish().has_value());
  auto stream = net.server_conn->accept_bi(in(kGenerous));
  ASSERT_TRUE(stream.has_value());
  auto got = stream->recv->read_to_end(16, in(kGenerous));
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(std::string(got->begin(), got->end()), "hi");
  EXPECT_EQ(net.server_conn->close_reason(), std::nullopt);

  *bi = {};
  // The client's side records a local close, the server's the same code with origin Peer.
  // `closed()` takes no deadline, but the anchor's destructor has already set the reason, so it
  // returns at once.
  EXPECT_EQ(net.server_conn->closed(), (CloseReason{CloseReason::Origin::Peer, 0, ""}));
}

TEST(MemTransport, AStreamSlotReturnsOnceBothDirectionsAreDone) {
  const struct {
    const char* name;
    // Ends the stream from both sides in one of the ways the contract counts as done.
    std::function<void(BiStream& opener, BiStream& acceptor)> end;
    // Whether the opener can open another stream afterwards. A direction counts as done when its
    // end was read, or when it was reset or stopped; `finish` alone is not enough.
    bool frees;
  } kCases[] = {
      {"finished and read to the end both ways",
       [](BiStream& o, BiStream& a) {
         (void)o.send->finish();
         (void)a.recv->read_to_end(16, in(kGenerous));
         (void)a.send->finish();
         (void)o.recv->read_to_end(16, in(kGenerous));
       },
       true},
      {"reset both ways",
       [](BiStream& o, BiStream& a) {
         // Each side resets the direction it writes, so the two calls together end both.
         o.send->reset(1);
         a.send->reset(2);
       },
       true},
      {"stopped both ways",
       [](BiStream& o, BiStream& a) {
         // A stop ends the direction the other side writes, so this pair covers both as well.
         o.recv->stop(1);
         a.recv->stop(2);
       },
       true},
      {"every half dropped",
       [](BiStream& o, BiStream& a) {
         // Dropping the opener's halves already resets one direction and stops the other, which
         // returns the slot. The acceptor's drop then finds both done and must not return it a
         // second time.
         o = {};
         a = {};
       },
       true},
      {"only one direction done",
       [](BiStream& o, BiStream& a) {
         (void)o.send->finish();
         (void)a.recv->read_to_end(16, in(kGenerous));
       },
       false},
      {"finished but the end never read",
       [](BiStream& o, BiStream& a) {
         (void)o.send->finish();
         (void)a.send->finish();
       },
       false},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    // With one slot, taken when the stream is opened, a second `open_bi` succeeds only if the
    // first stream gave its slot back.
    ConnectedNet net(/*max_streams=*/1);
    ASSERT_TRUE(net.client_conn && net.server_conn);
    auto opener = net.client_conn->open_bi(in(kGenerous));
    ASSERT_TRUE(opener.has_value());
    auto acceptor = net.server_conn->accept_bi(in(kGenerous));
    ASSERT_TRUE(acceptor.has_value());
    k.end(*opener, *acceptor);
    // A case that keeps the slot has to sit out the whole deadline, hence the short one; the
    // others get a generous deadline so a slow machine doesn't fail them.
    auto next = net.client_conn->open_bi(in(k.frees ? kGenerous : 50ms));
    EXPECT_EQ(next.has_value(), k.frees) << (next ? "opened" : next.error().message());
  }
}

TEST(MemTransport, BytesPassASmallWindowIntactAndInOrder) {
  ConnectedNet net(100, {.stream_window = 7});
  ASSERT_TRUE(net.client_conn && net.server_conn);
  std::vector<std::uint8_t> payload(10000);
  // The values wrap after 255. As 256 is not a multiple of 7, swapped neighbouring chunks would
  // show up in the comparison.
  std::iota(payload.begin(), payload.end(), std::uint8_t{0});
  auto bi = net.client_conn->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value());
  // The writer needs its own thread: with 7 bytes buffered it blocks until the reader takes some,
  // so 10000 bytes need at least 1429 fills. Declared after `payload` and `bi`, the future joins
  // the thread before what it refers to is destroyed.
  auto writer = std::async(std::launch::async, [&] {
    return bi->send->write_all(payload, in(kGenerous)).has_value() && bi->send->finish();
  });
  auto stream = net.server_conn->accept_bi(in(kGenerous));
  ASSERT_TRUE(stream.has_value());
  // A limit equal to the message size is enough, since only more bytes than the remaining
  // allowance give `TooLong`.
  auto got = stream->recv->read_to_end(payload.size(), in(kGenerous));
  EXPECT_TRUE(writer.get());
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(*got, payload);
}

TEST(MemTransport, ALaterBindOfAnIdTakesOverItsDials) {
  auto network = MemNetwork::create();
  const SecretKey key = SecretKey::generate();
  ServeOptions serve;
  serve.alpns = {std::string(kAlpn)};
  auto older = network->bind(key, serve);
  auto client = network->bind(SecretKey::generate(), {});
  auto kept = client->connect(older->addr(), kAlpn, in(kGenerous));
  ASSERT_TRUE(kept.has_value());

  auto newer = network->bind(key, serve);
  // The address carries just the id, so dialling through `older` reaches `newer`. The returned
  // handle is dropped at the end of the statement, yet the server's handle stays queued for
  // `accept`.
  ASSERT_TRUE(client->connect(older->addr(), kAlpn, in(kGenerous)).has_value());
  EXPECT_TRUE(newer->accept(in(kGenerous)).has_value());
  EXPECT_EQ((*kept)->close_reason(), std::nullopt);  // the older endpoint's connection lives on

  // The later bind replaced the directory entry and closing removes it, so dials don't fall back
  // to `older`, although that endpoint is still open.
  newer.reset();
  auto gone = client->connect(older->addr(), kAlpn, in(kGenerous));
  ASSERT_FALSE(gone.has_value());
  EXPECT_TRUE(gone.error().is<Error::Handshake>()) << gone.error().message();

  client->close();
  // The dialler's own closed state is checked before the lookup, so the error is `Closed` and not
  // the `Handshake` that the unbound id gave above.
  auto from_closed = client->connect(older->addr(), kAlpn, in(kGenerous));
  ASSERT_FALSE(from_closed.has_value());
  ASSERT_TRUE(from_closed.error().is<Error::Closed>());
  EXPECT_EQ(from_closed.error().message(), "connection closed: endpoint closed");
}

}  // namespace
}  // namespace korvo_p2p
