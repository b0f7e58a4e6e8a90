// Tests of the relay server through raw korvo-relay/1 connections on 127.0.0.1, so that each
// test can send exactly the bytes a hostile or careless client would.
#include "korvo_p2p/relay_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/unique_fd.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {
namespace {

namespace proto = relay_proto;
using namespace std::chrono_literals;
using korvo_client::UniqueFd;

// Generous: the machine running the tests may be loaded.
constexpr int kWaitMs = 10'000;

// Runs relays on the loopback address and talks to them over blocking sockets, checking the
// answers and the moment a connection is closed. RawClient does the talking: login goes through
// the upgrade, the challenge and the signed reply, after which a test sends frames and reads what
// comes back through a FrameReader. Each test starts a relay of its own, so ids and counters do
// not carry over. Since the relay may put a ping between two answers, exact comparisons use
// read_skipping_pings. SlowReceiver sets up the case of a receiver that does not keep up.
sockaddr_in to_sockaddr(const asio::ip::tcp::endpoint& ep) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(ep.port());
  sa.sin_addr.s_addr = htonl(ep.address().to_v4().to_uint());
  return sa;
}

// A blocking client that speaks the protocol by hand.
class RawClient {
 public:
  explicit RawClient(const asio::ip::tcp::endpoint& relay, int rcvbuf = 0)
      : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Set before connect, because TCP settles the window scale during the handshake. A value of 0
    // keeps the system's default.
    if (rcvbuf > 0) ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    const auto sa = to_sockaddr(relay);
    connected_ = ::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
  }

  bool connected() const { return connected_; }

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      // send may accept only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
      // turns a write to a closed connection into an error; otherwise SIGPIPE would end the test
      // process.
      const auto n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      // Gives up silently: a relay that cuts the client off during a write is noticed by the read
      // that follows.
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void send(const proto::Frame& f) {
    const auto bytes = proto::encode(f);
    write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // The HTTP answer head to `request`.
  std::string request(std::string_view request) {
    write(request);
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      // Reads one byte at a time so as to stop exactly after the blank line. The challenge frame
      // may follow at once, and its bytes must stay in the socket for read(). On a time-out or a
      // close the caller gets the part that arrived.
      char c = 0;
      if (!wait_readable(kWaitMs) || ::recv(fd_.get(), &c, 1, 0) != 1) break;
      head.push_back(c);
    }
    return head;
  }

  // Upgrades and logs in; the refusal reason, or none when welcomed.
  std::optional<std::string> login(const SecretKey& key, std::optional<std::string> secret = {},
                                   bool sign_wrong_nonce = false) {
    const auto head = request(proto::upgrade_request("127.0.0.1"));
    // Failures of the exchange itself come back as text too, so a comparison with the expected
    // refusal shows at which step the login broke off.
    if (!head.starts_with("HTTP/1.1 101")) return "no upgrade: " + head;
    auto challenge = read();
    if (!challenge || !std::holds_alternative<proto::Challenge>(*challenge)) return "no challenge";
    auto nonce = std::get<proto::Challenge>(*challenge).nonce;
    // One flipped bit makes the signature a proper one over the wrong message, so the relay's
    // check fails on the signature and not on the frame's form.
    if (sign_wrong_nonce) nonce[0] ^= 1;
    send(proto::Auth{key.public_id(), key.sign(proto::auth_message(nonce)), std::move(secret)});
    auto answer = read();
    if (!answer) return "no answer";
    if (const auto* r = std::get_if<proto::Refused>(&*answer)) return r->reason;
    if (!std::holds_alternative<proto::Welcome>(*answer)) return "unexpected answer";
    return std::nullopt;
  }

  // The next frame; none when the relay closed the connection or nothing came in time.
  std::optional<proto::Frame> read(int timeout_ms = kWaitMs) {
    std::array<std::uint8_t, 65536> buf{};
    while (true) {
      // Frames already buffered come first: one recv may bring several, and polling for them would
      // wait for bytes that have already been taken from the socket.
      auto f = reader_.next();
      // A malformed frame also gives none, but leaves eof_ unset, so it does not count as a close.
      if (!f) return std::nullopt;
      if (*f) return std::move(**f);
      // The limit applies to each wait, not to the whole call; a frame that arrives in pieces may
      // take longer.
      if (!wait_readable(timeout_ms)) return std::nullopt;
      const auto n = ::recv(fd_.get(), buf.data(), buf.size(), 0);
      if (n <= 0) {
        // Tells a closed connection from a time-out, which closed_by_relay depends on. A reset,
        // where recv returns -1, counts as closed as well.
        eof_ = true;
        return std::nullopt;
      }
      reader_.feed(std::span(buf.data(), static_cast<std::size_t>(n)));
    }
  }

  // Reads frames, skipping pings, until one that is not a ping.
  std::optional<proto::Frame> read_skipping_pings() {
    while (true) {
      // Every ping skipped starts a new full wait.
      auto f = read();
      if (!f || !std::holds_alternative<proto::Ping>(*f)) return f;
    }
  }

  // Whether the relay closes the connection (after whatever it still sends) within the wait.
  bool closed_by_relay() {
    while (!eof_) {
      // No frame and no end of stream means that the wait ran out or the stream was malformed.
      // Frames that still arrive, such as a refusal, are thrown away.
      if (!read() && !eof_) return false;
    }
    return true;
  }

 private:
  bool wait_readable(int timeout_ms) {
    pollfd p{fd_.get(), POLLIN, 0};
    // A hang-up makes the descriptor ready too, so the recv after this call gets to see the end of
    // the stream. Both a time-out and a poll error give false.
    return ::poll(&p, 1, timeout_ms) == 1;
  }

  UniqueFd fd_;
  bool connected_ = false;
  bool eof_ = false;
  // Keeps the bytes of an incomplete frame from one read to the next.
  proto::FrameReader reader_;
};

TEST(RelayServer, BindsTheSamePortForTcpAndUdpAndNamesItsUrl) {
  auto relay = start_relay();
  const auto ep = relay->local_endpoint();
  EXPECT_EQ(ep.address().to_string(), "127.0.0.1");
  EXPECT_NE(ep.port(), 0);
  EXPECT_EQ(relay->url(), "http://127.0.0.1:" + std::to_string(ep.port()) + "/");

  // The first relay still holds this port, so a second start on it has to fail.
  RelayServerConfig same_port;
  same_port.listen = ep;
  auto taken = RelayServer::start(same_port);
  ASSERT_FALSE(taken.has_value());
  // Stops at "cannot" because the rest of the message depends on which bind failed and on the
  // system's error text.
  EXPECT_TRUE(taken.error().message().starts_with("relay transport error: cannot "));
}

TEST(RelayServer, AnswersOnlyAnUpgradeOfTheRelayPath) {
  auto relay = start_relay();
  // Each case fails a different check: the path, the missing upgrade headers, the method, the
  // request line, and the size. The last one has no blank line, so the relay must answer once the
  // head exceeds the limit instead of waiting for its end.
  const struct {
    std::string request;
    std::string_view status;
  } kCases[] = {
      {proto::upgrade_request("x"), "HTTP/1.1 101 "},
      {"GET /other HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: korvo-relay/1\r\n\r\n",
       "HTTP/1.1 404 "},
      {"GET /relay HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 426 "},
      {"POST /relay HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: korvo-relay/1\r\n\r\n",
       "HTTP/1.1 405 "},
      {"hello\r\n\r\n", "HTTP/1.1 400 "},
      {std::string(proto::kMaxHttpHead + 10, 'a'), "HTTP/1.1 400 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request.substr(0, 30));
    RawClient client(relay->local_endpoint());
    const auto head = client.request(c.request);
    EXPECT_TRUE(head.starts_with(c.status)) << head;
    // After a 101 the relay keeps the connection open for the login, so only the refusals are
    // expected to close it.
    if (c.status != "HTTP/1.1 101 ") {
      EXPECT_TRUE(client.closed_by_relay());
    }
  }
}

TEST(RelayServer, LoginNeedsTheKeysSignatureAndTheSecret) {
  auto open_relay = start_relay();
  RelayServerConfig with_secret;
  with_secret.secret = "s3cret";
  auto closed_relay = start_relay(with_secret);
  const auto key = SecretKey::generate();
  // A relay without a secret ignores one that is offered. The wrong secrets are one character
  // short and one too long, so a comparison of a common prefix would let one through. The last
  // case pairs the right secret with a bad signature, and the signature is checked first.
  const struct {
    RelayServer* relay;
    std::optional<std::string> secret;
    bool wrong_nonce;
    std::optional<std::string> refusal;
  } kCases[] = {
      {open_relay.get(), std::nullopt, false, std::nullopt},
      {open_relay.get(), "anything", false, std::nullopt},
      {open_relay.get(), std::nullopt, true, "authentication failed"},
      {closed_relay.get(), "s3cret", false, std::nullopt},
      {closed_relay.get(), std::nullopt, false, "relay secret required"},
      {closed_relay.get(), "s3cre", false, "wrong relay secret"},
      {closed_relay.get(), "s3cret!", false, "wrong relay secret"},
      {closed_relay.get(), "s3cret", true, "authentication failed"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refusal.value_or("welcome"));
    // The cases share one key, so an earlier login may still hold the id when the next one
    // arrives; the new login is welcomed either way.
    RawClient client(c.relay->local_endpoint());
    EXPECT_EQ(client.login(key, c.secret, c.wrong_nonce), c.refusal);
    if (c.refusal) {
      EXPECT_TRUE(client.closed_by_relay());
    }
  }
}

TEST(RelayServer, ForwardsWithTheAuthenticatedSourceAndReportsAbsentPeers) {
  auto relay = start_relay();
  const auto a_key = SecretKey::generate();
  const auto b_key = SecretKey::generate();
  RawClient a(relay->local_endpoint());
  RawClient b(relay->local_endpoint());
  ASSERT_EQ(a.login(a_key), std::nullopt);
  ASSERT_EQ(b.login(b_key), std::nullopt);

  a.send(proto::Send{b_key.public_id(), {1, 2, 3}});
  // The sender's frame named only the destination; the source seen here was filled in by the relay
  // from a's login.
  EXPECT_EQ(b.read_skipping_pings(), proto::Frame(proto::Recv{a_key.public_id(), {1, 2, 3}}));

  // A fresh id under which no client has logged in.
  const auto nobody = SecretKey::generate().public_id();
  a.send(proto::Send{nobody, {4}});
  // Gone goes back to the sender and carries the destination, so the sender can tell which peer is
  // absent.
  EXPECT_EQ(a.read_skipping_pings(), proto::Frame(proto::Gone{nobody}));

  a.send(proto::Ping{{1, 2, 3, 4, 5, 6, 7, 8}});
  EXPECT_EQ(a.read_skipping_pings(), proto::Frame(proto::Pong{{1, 2, 3, 4, 5, 6, 7, 8}}));

  a.send(proto::Lookup{b_key.public_id()});
  EXPECT_EQ(a.read_skipping_pings(), proto::Frame(proto::Found{b_key.public_id(), true}));
  a.send(proto::Lookup{nobody});
  EXPECT_EQ(a.read_skipping_pings(), proto::Frame(proto::Found{nobody, false}));
}

TEST(RelayServer, AClientThatClaimsAnotherSourceIsDropped) {
  auto relay = start_relay();
  const auto a_key = SecretKey::generate();
  const auto b_key = SecretKey::generate();
  const auto forged = SecretKey::generate().public_id();
  RawClient a(relay->local_endpoint());
  RawClient b(relay->local_endpoint());
  ASSERT_EQ(a.login(a_key), std::nullopt);
  ASSERT_EQ(b.login(b_key), std::nullopt);

  // Only the relay sends Recv; a client that sends one (to pass off a forged source) is cut off.
  a.send(proto::Recv{forged, {9}});
  EXPECT_TRUE(a.closed_by_relay());
  // The relay closes the socket and removes the id in one step on its single thread, so once a has
  // seen the close, this lookup can no longer find it.
  b.send(proto::Lookup{a_key.public_id()});
  EXPECT_EQ(b.read_skipping_pings(), proto::Frame(proto::Found{a_key.public_id(), false}));
}

TEST(RelayServer, ANewerLoginOfTheSameIdReplacesTheOlder) {
  auto relay = start_relay();
  const auto key = SecretKey::generate();
  const auto peer_key = SecretKey::generate();
  RawClient older(relay->local_endpoint());
  RawClient newer(relay->local_endpoint());
  RawClient peer(relay->local_endpoint());
  // Each login waits for its welcome before the next begins, which fixes who is the older one.
  ASSERT_EQ(older.login(key), std::nullopt);
  ASSERT_EQ(newer.login(key), std::nullopt);
  ASSERT_EQ(peer.login(peer_key), std::nullopt);

  EXPECT_EQ(older.read_skipping_pings(), proto::Frame(proto::Refused{"replaced by a newer login"}));
  EXPECT_TRUE(older.closed_by_relay());
  // Sent after the older connection has closed, so it also shows that this close left the newer
  // client's entry in place.
  peer.send(proto::Send{key.public_id(), {7}});
  EXPECT_EQ(newer.read_skipping_pings(), proto::Frame(proto::Recv{peer_key.public_id(), {7}}));
}

TEST(RelayServer, SilentAndStalledClientsAreDropped) {
  RelayServerConfig quick;
  // Short limits let the relay act well within the 10 s that a read waits: six pings fit into one
  // silent time-out.
  quick.ping_interval = 50ms;
  quick.silent_timeout = 300ms;
  quick.handshake_timeout = 300ms;
  auto relay = start_relay(quick);
  RawClient stalled(relay->local_endpoint());
  // Connects but sends no request, so it is the handshake time-out that ends it.
  EXPECT_TRUE(stalled.closed_by_relay());

  const auto quiet_key = SecretKey::generate();
  RawClient quiet(relay->local_endpoint());
  ASSERT_EQ(quiet.login(quiet_key), std::nullopt);
  EXPECT_TRUE(quiet.closed_by_relay());  // reads the pings, never answers

  // One that answers the pings stays logged in past the silent time-out.
  const auto lively_key = SecretKey::generate();
  RawClient lively(relay->local_endpoint());
  ASSERT_EQ(lively.login(lively_key), std::nullopt);
  // Three times the silent time-out, so a client whose pongs did not count would be gone before
  // the loop ends.
  const auto until = std::chrono::steady_clock::now() + 900ms;
  while (std::chrono::steady_clock::now() < until) {
    // A short wait makes the loop look at the clock often, even when no ping comes.
    auto f = lively.read(100);
    if (f && std::holds_alternative<proto::Ping>(*f)) {
      lively.send(proto::Pong{std::get<proto::Ping>(*f).data});
    }
  }
  lively.send(proto::Lookup{lively_key.public_id()});
  // Shows that the connection still works and that the id is still registered.
  EXPECT_EQ(lively.read_skipping_pings(), proto::Frame(proto::Found{lively_key.public_id(), true}));
}

// A relay whose queues hold `queue` frames, a sender `a` and a receiver `b` with a small receive
// buffer, so that the kernel cannot hold most of what the relay writes to it.
struct SlowReceiver {
  static RelayServerConfig queue_of(std::size_t frames) {
    RelayServerConfig c;
    c.max_queued_frames = frames;
    return c;
  }
  explicit SlowReceiver(std::size_t queue)
      : relay(start_relay(queue_of(queue))),
        a(relay->local_endpoint()),
        b(relay->local_endpoint(), 64 * 1024) {}
  bool logged_in() { return a.login(a_key) == std::nullopt && b.login(b_key) == std::nullopt; }

  // Declared before the clients because members are initialised in this order and both clients
  // need its endpoint. It is also destroyed after them.
  std::unique_ptr<RelayServer> relay;
  SecretKey a_key = SecretKey::generate();
  SecretKey b_key = SecretKey::generate();
  RawClient a;
  RawClient b;
};

TEST(RelayServer, ASlowReceiverKeepsOnlyTheNewestFrames) {
  constexpr std::uint32_t kSent = 600;
  // 600 datagrams of 60 KiB are about 35 MiB, while eight queued frames hold about 480 KiB, so
  // most of them have to be dropped.
  SlowReceiver s(8);
  ASSERT_TRUE(s.logged_in());
  // The names bind to the members by position and must follow their order of declaration.
  auto& [relay, a_key, b_key, a, b] = s;

  for (std::uint32_t i = 0; i < kSent; ++i) {
    std::vector<std::uint8_t> datagram(60 * 1024);
    // The first four bytes carry the datagram's index, by which the receiving side can tell which
    // ones got through.
    std::memcpy(datagram.data(), &i, sizeof i);
    a.send(proto::Send{b_key.public_id(), std::move(datagram)});
  }
  // The relay handles a client's frames in order: once this is answered, all were forwarded.
  a.send(proto::Lookup{b_key.public_id()});
  // The answer travels through a's own queue, so it arrives although b has read nothing yet.
  ASSERT_EQ(a.read_skipping_pings(), proto::Frame(proto::Found{b_key.public_id(), true}));

  std::vector<std::uint32_t> got;
  // b starts reading only now; the loop ends when nothing has come for a second.
  while (auto f = b.read(1000)) {
    if (const auto* r = std::get_if<proto::Recv>(&*f)) {
      std::uint32_t i = 0;
      std::memcpy(&i, r->datagram.data(), sizeof i);
      got.push_back(i);
    }
  }
  ASSERT_FALSE(got.empty());
  EXPECT_LT(got.size(), kSent);
  // A full queue gives up its oldest frame, so the last one sent must survive.
  EXPECT_EQ(got.back(), kSent - 1);
  // Drops leave gaps in the sequence but must not change its order.
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
}

TEST(RelayServer, AReceiverThatStopsReadingCostsTheRelayAtMostItsQueue) {
  constexpr std::size_t kQueue = 64;
  constexpr std::size_t kDatagram = 60 * 1024;
  // Far more than the queue and both sockets' kernel buffers can hold.
  constexpr std::uint32_t kSent = 400;
  SlowReceiver s(kQueue);
  ASSERT_TRUE(s.logged_in());
  auto& [relay, a_key, b_key, a, b] = s;

  const std::vector<std::uint8_t> datagram(kDatagram, 0x5a);
  // 400 datagrams of 60 KiB come to about 23 MiB, against about 3.75 MiB for the 64 that may be
  // queued.
  for (std::uint32_t i = 0; i < kSent; ++i) a.send(proto::Send{b_key.public_id(), datagram});
  a.send(proto::Lookup{b_key.public_id()});
  ASSERT_EQ(a.read_skipping_pings(), proto::Frame(proto::Found{b_key.public_id(), true}));

  const auto stats = relay->stats();
  // Counts each datagram handed to the queue, including those evicted later, so the number is
  // exact despite the drops. Pings and answers are not part of it.
  EXPECT_EQ(stats.forwarded_frames, kSent);
  EXPECT_EQ(stats.forwarded_bytes, std::uint64_t{kSent} * kDatagram);
  EXPECT_GT(stats.dropped_frames, 0u);
  // The header is 5 bytes and the id 32, so a frame is 5 + 32 + 61440 = 61477 bytes and the bound
  // below is 64 times that, 3934528 bytes.
  const std::size_t frame = proto::kHeaderSize + EndpointId::kSize + kDatagram;
  EXPECT_LE(stats.queued_bytes, kQueue * frame);
  EXPECT_GT(stats.cpu_time, std::chrono::nanoseconds(0));
}

TEST(RelayServer, AnswersAProbeWithTheObservedAddress) {
  auto relay = start_relay();
  UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in local is 0, so the system picks one; getsockname then writes it back into local
  // for the comparison at the end.
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  socklen_t len = sizeof local;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &len);

  const proto::TransactionId tx{9, 8, 7, 6, 5, 4, 3, 2};
  const auto probe = proto::encode_probe(tx);
  const auto to = to_sockaddr(relay->local_endpoint());
  // A datagram that is not a probe gets no answer; the probe after it does.
  const std::uint8_t junk[] = {0xc0, 1, 2};
  ::sendto(fd.get(), junk, sizeof junk, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  ::sendto(fd.get(), probe.data(), probe.size(), 0, reinterpret_cast<const sockaddr*>(&to),
           sizeof to);

  pollfd p{fd.get(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, kWaitMs), 1);
  std::array<std::uint8_t, 128> buf{};
  // One recv takes one datagram, the first to arrive. An answer to the junk would show up here and
  // fail to parse or to match tx.
  const auto n = ::recv(fd.get(), buf.data(), buf.size(), 0);
  ASSERT_GT(n, 0);
  EXPECT_LE(static_cast<std::size_t>(n), probe.size());  // never an amplifier
  const auto reply = proto::parse_probe_reply(std::span(buf.data(), static_cast<std::size_t>(n)));
  ASSERT_TRUE(reply.has_value()) << reply.error().message();
  EXPECT_EQ(reply->tx, tx);
  EXPECT_EQ(reply->observed.address().to_string(), "127.0.0.1");
  // sin_port is in network byte order, whereas the parsed endpoint gives its port in host order.
  EXPECT_EQ(reply->observed.port(), ntohs(local.sin_port));
}

}  // namespace
}  // namespace korvo_p2p
