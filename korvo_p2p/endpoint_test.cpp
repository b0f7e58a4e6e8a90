// Tests of the QUIC endpoint beyond the shared transport contract (quic_contract_test.cpp): the
// exact texts of its failures, its address and ticket, the keep-alive of a held stream, and the
// wait for a home relay.
#include "korvo_p2p/endpoint.h"

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/ticket.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

EndpointConfig loopback(std::vector<std::string> alpns = {}) {
  EndpointConfig config;
  config.serve.alpns = std::move(alpns);
  config.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  return config;
}

std::shared_ptr<Endpoint> bind_or_fail(EndpointConfig config) {
  auto ep = Endpoint::bind(std::move(config));
  EXPECT_TRUE(ep.has_value()) << ep.error().message();
  return ep ? *ep : nullptr;
}

TEST(Endpoint, BindFailureIsAUdpTransportError) {
  auto first = bind_or_fail(loopback());
  ASSERT_TRUE(first);
  EndpointConfig again = loopback();
  again.bind_addr = first->local_udp();
  auto second = Endpoint::bind(std::move(again));
  ASSERT_FALSE(second.has_value());
  const auto* transport = second.error().get_if<Error::Transport>();
  ASSERT_NE(transport, nullptr) << second.error().message();
  EXPECT_EQ(transport->layer, "udp");
  const std::string port = std::to_string(first->local_udp()->port());
  EXPECT_EQ(second.error().message(),
            "udp transport error: cannot bind 127.0.0.1:" + port + ": Address already in use");
}

// The close a dial sees: the failure of `connect` itself, or the connection's end right after.
std::optional<CloseReason> close_seen(std::expected<std::shared_ptr<Connection>, Error>& dialled) {
  if (!dialled) {
    const auto* closed = dialled.error().get_if<Error::Closed>();
    return closed ? std::optional(closed->reason) : std::nullopt;
  }
  auto bi = (*dialled)->accept_bi(in(kGenerous));
  if (bi) return std::nullopt;
  const auto* closed = bi.error().get_if<Error::Closed>();
  return closed ? std::optional(closed->reason) : std::nullopt;
}

TEST(Endpoint, AConnectionBeyondTheAcceptQueueIsRefusedWithTheTransportsReason) {
  constexpr std::size_t kQueue = 2;
  EndpointConfig config = loopback({std::string(kAlpn)});
  config.accept_queue = kQueue;
  auto server = bind_or_fail(std::move(config));
  ASSERT_TRUE(server);
  std::vector<std::shared_ptr<Endpoint>> clients;
  std::vector<std::shared_ptr<Connection>> waiting;
  for (std::size_t i = 0; i < kQueue; ++i) {
    clients.push_back(bind_or_fail(loopback()));
    auto conn = clients.back()->connect(server->addr(), kAlpn, in(kGenerous));
    ASSERT_TRUE(conn.has_value()) << conn.error().message();
    waiting.push_back(*conn);
  }
  // The server queues each of them on the client's last handshake flight, which it handles
  // before anything of a dial that starts afterwards.
  auto late_client = bind_or_fail(loopback());
  auto late = late_client->connect(server->addr(), kAlpn, in(kGenerous));
  EXPECT_EQ(close_seen(late), (CloseReason{CloseReason::Origin::Transport, 0x2,
                                           "the endpoint's accept queue is full"}));

  // The bound is on connections waiting, not on connections: once taken, there is room again.
  for (std::size_t i = 0; i < kQueue; ++i) {
    auto taken = server->accept(in(kGenerous));
    ASSERT_TRUE(taken.has_value()) << taken.error().message();
  }
  auto again = late_client->connect(server->addr(), kAlpn, in(kGenerous));
  ASSERT_TRUE(again.has_value()) << again.error().message();
  auto taken = server->accept(in(kGenerous));
  ASSERT_TRUE(taken.has_value()) << taken.error().message();
  EXPECT_EQ((*taken)->remote_id(), late_client->id());
}

TEST(Endpoint, ConnectionsNobodyAcceptedCloseWithTheirEndpointAndLetItGo) {
  auto server = bind_or_fail(loopback({std::string(kAlpn)}));
  auto client = bind_or_fail(loopback());
  ASSERT_TRUE(server && client);
  auto waiting = client->connect(server->addr(), kAlpn, in(kGenerous));
  ASSERT_TRUE(waiting.has_value()) << waiting.error().message();
  // The queued connection held the endpoint as the endpoint held it; under the sanitizer builds
  // a cycle left by the close would be reported as leaked at exit.
  server->close();
  server.reset();
  EXPECT_TRUE(close_seen(waiting).has_value());
}

TEST(Endpoint, AddressAndTicketNameTheBoundSocket) {
  auto ep = bind_or_fail(loopback());
  ASSERT_TRUE(ep);
  const EndpointAddr addr = ep->addr();
  EXPECT_EQ(addr.id, ep->id());
  EXPECT_EQ(addr.relay, std::nullopt);  // no relay configured
  ASSERT_EQ(addr.direct.size(), 1u);
  EXPECT_EQ(addr.direct[0], *ep->local_udp());
  EXPECT_EQ(addr.direct[0].address().to_string(), "127.0.0.1");
  auto parsed = parse_ticket(ep->ticket());
  ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
  EXPECT_EQ(*parsed, addr);
}

TEST(Endpoint, HandshakeFailuresSayWhy) {
  auto server = bind_or_fail(loopback({std::string(kAlpn)}));
  auto client = bind_or_fail(loopback());
  ASSERT_TRUE(server && client);
  EndpointAddr impostor = server->addr();
  impostor.id = SecretKey::generate().public_id();
  const struct {
    const char* name;
    EndpointAddr addr;
    std::string_view alpn;
    std::string message;
  } kCases[] = {
      {"wrong id", impostor, kAlpn,
       "handshake failed: the peer is " + server->id().to_string() + ", not the dialled " +
           impostor.id.to_string()},
      {"unserved ALPN", server->addr(), "korvo/other/1",
       "handshake failed: the peer does not serve the protocol \"korvo/other/1\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto conn = client->connect(c.addr, c.alpn, in(kGenerous));
    ASSERT_FALSE(conn.has_value());
    EXPECT_TRUE(conn.error().is<Error::Handshake>());
    EXPECT_EQ(conn.error().message(), c.message);
  }
  // A refused dial leaves nothing half-made: the server still serves the right one.
  auto accepted = std::async(std::launch::async, [&] { return server->accept(in(kGenerous)); });
  auto good = client->connect(server->addr(), kAlpn, in(kGenerous));
  ASSERT_TRUE(good.has_value()) << good.error().message();
  auto conn = accepted.get();
  ASSERT_TRUE(conn.has_value()) << conn.error().message();
  EXPECT_EQ((*conn)->remote_id(), client->id());
}

TEST(Endpoint, DialWithNowhereToSendIsRefusedAtOnce) {
  auto client = bind_or_fail(loopback());
  ASSERT_TRUE(client);
  EndpointAddr nowhere{SecretKey::generate().public_id(), std::nullopt, {}};
  auto conn = client->connect(nowhere, kAlpn, in(kGenerous));
  ASSERT_FALSE(conn.has_value());
  EXPECT_EQ(conn.error().message(), "the address has neither a relay nor a direct address");
}

// The connection's close reason once it has one, or none after `within`.
std::optional<CloseReason> close_within(Connection& conn, Clock::duration within) {
  const auto deadline = Clock::now() + within;
  while (!conn.close_reason() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  return conn.close_reason();
}

TEST(Endpoint, AHeldQuietStreamOutlivesTheIdleTimeoutAndAConnectionWithoutStreamsDoesNot) {
  constexpr auto kIdle = 300ms;
  EndpointConfig server_config = loopback({std::string(kAlpn)});
  server_config.idle_timeout = kIdle;
  EndpointConfig client_config = loopback();
  client_config.idle_timeout = kIdle;
  auto server = bind_or_fail(std::move(server_config));
  auto client = bind_or_fail(std::move(client_config));
  ASSERT_TRUE(server && client);

  auto held = client->connect(server->addr(), kAlpn, in(kGenerous));
  ASSERT_TRUE(held.has_value()) << held.error().message();
  auto served = server->accept(in(kGenerous));
  ASSERT_TRUE(served.has_value()) << served.error().message();
  auto stream = (*held)->open_bi(in(kGenerous));
  ASSERT_TRUE(stream.has_value()) << stream.error().message();
  ASSERT_TRUE(stream->send->write_all(bytes("a"), in(kGenerous)));
  auto peer = (*served)->accept_bi(in(kGenerous));
  ASSERT_TRUE(peer.has_value()) << peer.error().message();
  std::uint8_t byte = 0;
  ASSERT_EQ(peer->recv->read_some({&byte, 1}, in(kGenerous)), 1u);

  // Nothing is written for four idle timeouts: the stream is held, so the connection stays.
  EXPECT_EQ(close_within(**held, 4 * kIdle), std::nullopt);
  ASSERT_TRUE(stream->send->write_all(bytes("b"), in(kGenerous)));
  ASSERT_EQ(peer->recv->read_some({&byte, 1}, in(kGenerous)), 1u);
  EXPECT_EQ(byte, 'b');

  // A connection that carries no stream still ends once it has been idle that long.
  auto bare = client->connect(server->addr(), kAlpn, in(kGenerous));
  ASSERT_TRUE(bare.has_value()) << bare.error().message();
  const auto ended = close_within(**bare, kGenerous);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->origin, CloseReason::Origin::TimedOut);
}

TEST(Endpoint, HomeRelayWaitWithoutRelaysReturnsAtOnceAndAnUnreachableOneTimesOut) {
  auto plain = bind_or_fail(loopback());
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->wait_home_relay(in(5s)).has_value());

  // A port that refuses connections: bound, never listened on, so nothing else can take it.
  asio::io_context io;
  asio::ip::tcp::socket taken(io);
  taken.open(asio::ip::tcp::v4());
  taken.bind({asio::ip::address_v4::loopback(), 0});
  EndpointConfig config = loopback();
  config.relays.mode = RelayMode::Custom;
  config.relays.urls = {
      RelayUrl::parse("http://127.0.0.1:" + std::to_string(taken.local_endpoint().port())).value()};
  auto ep = bind_or_fail(std::move(config));
  ASSERT_TRUE(ep);
  const auto start = Clock::now();
  auto waited = ep->wait_home_relay(start + 5s);
  ASSERT_FALSE(waited.has_value());
  EXPECT_GE(Clock::now() - start, 5s);
  EXPECT_TRUE(waited.error().is<Error::TimedOut>());
  EXPECT_EQ(waited.error().message(), "waiting for a home relay timed out");
  EXPECT_EQ(ep->addr().relay, std::nullopt);
}

}  // namespace
}  // namespace korvo_p2p
