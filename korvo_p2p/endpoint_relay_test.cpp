// Tests of the QUIC endpoint through a relay: a `korvo-relay` program started by the test on
// 127.0.0.1, and two endpoints without any UDP socket, so that every packet crosses the relay.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <future>
#include <string>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/quic.h"
#include "korvo_p2p/p2p_test_support.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;

// `korvo-relay --listen 127.0.0.1:0`, its printed address read; killed and reaped when dropped.
class RelayProgram {
 public:
  // Blocks until the child has printed its first line or its output ends. If the pipe, the fork or
  // the exec fails, no address is read; the tests check url() before they go on.
  RelayProgram() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(KORVO_RELAY_PATH, KORVO_RELAY_PATH, "--listen", "127.0.0.1:0", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its own write end by now, so a child that exits without printing ends
    // the loop with end of file instead of leaving the read blocked.
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') address_.push_back(c);
    ::close(out[0]);
  }
  ~RelayProgram() {
    // Without a child pid_ is still -1, and kill with -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // "http://127.0.0.1:PORT"; empty when the program did not start.
  std::string url() const { return address_.empty() ? "" : "http://" + address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// With direct off, the endpoint opens no UDP socket and connect() ignores the direct addresses of
// the peer, which leaves the relay as the one route. A client that only dials can leave alpns out.
EndpointConfig relay_only(const RelayUrl& relay, std::vector<std::string> alpns = {}) {
  EndpointConfig config;
  config.serve.alpns = std::move(alpns);
  config.relays.mode = RelayMode::Custom;
  config.relays.urls = {relay};
  config.direct = false;
  return config;
}

TEST(EndpointRelay, RelayOnlyConnectionCarriesARequestAndItsReply) {
  // Declared before the endpoints, so it is destroyed after them and the relay runs for as long as
  // they do.
  RelayProgram relay;
  ASSERT_FALSE(relay.url().empty());
  auto url = RelayUrl::parse(relay.url());
  ASSERT_TRUE(url.has_value()) << url.error().message();
  auto server = Endpoint::bind(relay_only(*url, {std::string(kAlpn)}));
  auto client = Endpoint::bind(relay_only(*url));
  ASSERT_TRUE(server.has_value()) << server.error().message();
  ASSERT_TRUE(client.has_value()) << client.error().message();
  // The server has to be waited for before its addr() is read: the relay is filled in only once a
  // home relay is connected, and without it the dial below would become a lookup by id.
  for (auto* ep : {&*server, &*client}) {
    auto home = (*ep)->wait_home_relay(in(5s));
    ASSERT_TRUE(home.has_value()) << home.error().message();
  }
  EXPECT_EQ((*server)->local_udp(), std::nullopt);
  const EndpointAddr addr = (*server)->addr();
  EXPECT_EQ(addr.relay, *url);
  EXPECT_TRUE(addr.direct.empty());

  // The serving side needs a thread of its own because accept() and connect() both block. Failures
  // come back as text, since the ASSERT macros cannot be used in a function that returns a value.
  auto served = std::async(std::launch::async, [&]() -> std::string {
    auto conn = (*server)->accept(in(kGenerous));
    if (!conn) return "accept: " + conn.error().message();
    if ((*conn)->remote_id() != (*client)->id()) return "wrong remote id";
    auto bi = (*conn)->accept_bi(in(kGenerous));
    if (!bi) return "accept_bi: " + bi.error().message();
    auto request = bi->recv->read_to_end(1 << 20, in(kGenerous));
    if (!request) return "read: " + request.error().message();
    // The reply is several relay datagrams long, so that the path carries more than one packet.
    std::vector<std::uint8_t> reply(*request);
    // 20,000 bytes of request become 80,000: the request itself, then 60,000 of 'r'.
    reply.resize(request->size() * 4, 'r');
    if (auto w = bi->send->write_all(reply, in(kGenerous)); !w) return w.error().message();
    (void)bi->send->finish();
    // Waits on the stream while bi and conn are still alive; both are dropped when the lambda
    // returns.
    if (auto s = bi->send->stopped(in(kGenerous)); !s) return "stopped: " + s.error().message();
    return "";
  });
  auto conn = (*client)->connect(addr, kAlpn, in(kGenerous));
  ASSERT_TRUE(conn.has_value()) << conn.error().message();
  EXPECT_EQ((*conn)->remote_id(), (*server)->id());
  auto bi = (*conn)->open_bi(in(kGenerous));
  ASSERT_TRUE(bi.has_value()) << bi.error().message();
  const std::vector<std::uint8_t> request(20'000, 'q');
  ASSERT_TRUE(bi->send->write_all(request, in(kGenerous)).has_value());
  // Ends the request stream; the server's read_to_end needs that end before it can return and the
  // reply can start.
  ASSERT_TRUE(bi->send->finish().has_value());
  auto reply = bi->recv->read_to_end(1 << 20, in(kGenerous));
  ASSERT_TRUE(reply.has_value()) << reply.error().message();
  // Has to be an ASSERT: the comparison after it reads 20,000 bytes of the reply and would run
  // past the end of a shorter one.
  ASSERT_EQ(reply->size(), 80'000u);
  EXPECT_TRUE(std::equal(request.begin(), request.end(), reply->begin()));
  EXPECT_EQ(served.get(), "");
}

TEST(EndpointRelay, ABareIdIsLookedUpAtTheRelaysAndOneNoRelayKnowsIsNamedInTheError) {
  RelayProgram relay;
  ASSERT_FALSE(relay.url().empty());
  auto url = RelayUrl::parse(relay.url());
  ASSERT_TRUE(url.has_value()) << url.error().message();
  auto server = Endpoint::bind(relay_only(*url, {std::string(kAlpn)}));
  auto client = Endpoint::bind(relay_only(*url));
  ASSERT_TRUE(server.has_value()) << server.error().message();
  ASSERT_TRUE(client.has_value()) << client.error().message();
  // The server must be logged in before the dial, or the relay could not yet know its id and the
  // lookup would fail.
  ASSERT_TRUE((*server)->wait_home_relay(in(5s)).has_value());

  // The client's own relay link may still be coming up: the dial waits for it.
  auto accepted = std::async(std::launch::async, [&] { return (*server)->accept(in(kGenerous)); });
  // With neither a relay nor a direct address, connect() first calls look_up() and uses the relay
  // it answers with as the route.
  auto conn = (*client)->connect({(*server)->id(), std::nullopt, {}}, kAlpn, in(kGenerous));
  ASSERT_TRUE(conn.has_value()) << conn.error().message();
  EXPECT_EQ((*conn)->remote_id(), (*server)->id());
  auto served = accepted.get();
  ASSERT_TRUE(served.has_value()) << served.error().message();
  EXPECT_EQ((*served)->remote_id(), (*client)->id());

  // A fresh key that no endpoint was bound with, so the lookup comes back with no relay and
  // connect() fails before it starts a handshake.
  const auto nobody = SecretKey::generate().public_id();
  auto none = (*client)->connect({nobody, std::nullopt, {}}, kAlpn, in(kGenerous));
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().message(), "no connected relay knows the endpoint " + nobody.to_string());
}

TEST(EndpointRelay, ABareIdDialWithoutADeadlineEndsWhenNoRelayEverAnswers) {
  // A relay that takes the TCP connection and never answers the upgrade.
  asio::io_context io;
  // Nothing calls accept on this socket. The system completes TCP connections to a listening
  // socket by itself, so the client's connect succeeds and then hears nothing.
  asio::ip::tcp::acceptor silent(io, {asio::ip::address_v4::loopback(), 0});
  auto url = RelayUrl::parse("http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()));
  ASSERT_TRUE(url.has_value()) << url.error().message();
  auto client = Endpoint::bind(relay_only(*url));
  ASSERT_TRUE(client.has_value()) << client.error().message();

  const auto nobody = SecretKey::generate().public_id();
  auto dial = std::async(std::launch::async, [&] {
    // Without a deadline, look_up() limits its wait for a home relay to the handshake time-out; an
    // unlimited wait would never end here.
    return (*client)->connect({nobody, std::nullopt, {}}, kAlpn);
  });
  // Allows that whole time-out plus some slack for the lookup that follows it.
  ASSERT_EQ(dial.wait_for(QuicSettings{}.handshake_timeout + kGenerous), std::future_status::ready);
  auto none = dial.get();
  ASSERT_FALSE(none.has_value());
  // The text is that of an unknown id, not of a time-out: look_up() ignores how the wait for a
  // home relay ended and still asks, and no connected relay is there to answer.
  EXPECT_EQ(none.error().message(), "no connected relay knows the endpoint " + nobody.to_string());
}

}  // namespace
}  // namespace korvo_p2p
