// Tests of the relay client and the lookup against a relay server on 127.0.0.1.
#include "korvo_p2p/relay_client.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "korvo_p2p/lookup.h"
#include "korvo_p2p/loop_test_support.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/relay_server.h"
#include "testing/self_signed_tls_server.h"
#include "testing/temp_dir.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;
// Generous: the machine running the tests may be loaded.
constexpr auto kWait = 10s;

// What one client's callbacks saw, for the test thread to wait on.
struct Seen {
  // Guards all the fields below, which the callbacks write on the strand while the test thread
  // reads them. The callbacks capture `this`, so a Seen is declared before the Loop and thus
  // destroyed after it.
  std::mutex mu;
  std::condition_variable cv;
  bool connected = false;
  std::vector<std::string> errors;
  std::vector<std::pair<EndpointId, std::vector<std::uint8_t>>> datagrams;
  std::vector<EndpointId> gone;
  int rooms = 0;

  RelayClientCallbacks callbacks() {
    return {
        .on_datagram =
            [this](const EndpointId& from, std::span<const std::uint8_t> d) {
              std::scoped_lock lock(mu);
              datagrams.emplace_back(from, std::vector<std::uint8_t>(d.begin(), d.end()));
              cv.notify_all();
            },
        .on_state =
            [this](bool up, const std::string& why) {
              std::scoped_lock lock(mu);
              connected = up;
              // Only the reasons for being down are kept, so the size of `errors` counts failed
              // attempts and lost links.
              if (!up) errors.push_back(why);
              cv.notify_all();
            },
        .on_gone =
            [this](const EndpointId& id) {
              std::scoped_lock lock(mu);
              gone.push_back(id);
              cv.notify_all();
            },
        .on_batch_end = {},
        .on_room =
            [this] {
              std::scoped_lock lock(mu);
              ++rooms;
              cv.notify_all();
            },
    };
  }

  template <class Pred>
  bool wait(Pred pred) {
    // The predicate runs with `mu` held and must not lock it again. The result is the predicate's
    // last value, so false means that `kWait` passed without it coming true.
    std::unique_lock lock(mu);
    return cv.wait_for(lock, kWait, pred);
  }
};

RelayUrl url_of(const RelayServer& relay) { return RelayUrl::parse(relay.url()).value(); }

// Short waits let a test see several attempts within `kWait`. Doubling from 20 ms gives 40, 80 and
// 160 ms and then stays at 200 ms, whereas the default cap of 10 s alone would use up the whole
// wait.
RelayClientTiming quick_retry() {
  RelayClientTiming t;
  t.backoff_initial = 20ms;
  t.backoff_max = 200ms;
  return t;
}

TEST(RelayClient, TwoClientsExchangeDatagramsThroughTheRelay) {
  auto relay = start_relay();
  const auto a_key = SecretKey::generate();
  const auto b_key = SecretKey::generate();
  Seen a_seen;
  Seen b_seen;
  Loop loop;
  auto a = RelayClient::start(loop.strand(), url_of(*relay), a_key, {}, a_seen.callbacks());
  auto b = RelayClient::start(loop.strand(), url_of(*relay), b_key, {}, b_seen.callbacks());
  // Both clients must be logged in before the first send; a datagram for a peer not yet at the
  // relay would be reported as gone instead of delivered.
  ASSERT_TRUE(a_seen.wait([&] { return a_seen.connected; }));
  ASSERT_TRUE(b_seen.wait([&] { return b_seen.connected; }));
  EXPECT_TRUE(a->connected());

  a->send(b_key.public_id(), bytes("\x01\x02\x03"));
  ASSERT_TRUE(b_seen.wait([&] { return !b_seen.datagrams.empty(); }));
  EXPECT_EQ(b_seen.datagrams[0].first, a_key.public_id());
  EXPECT_EQ(b_seen.datagrams[0].second, (std::vector<std::uint8_t>{1, 2, 3}));

  // The largest size that `send()` accepts, so this covers the upper limit of the framing in both
  // the clients and the relay.
  const std::vector<std::uint8_t> big(relay_proto::kMaxDatagram, 0x5a);
  b->send(a_key.public_id(), big);
  ASSERT_TRUE(a_seen.wait([&] { return !a_seen.datagrams.empty(); }));
  EXPECT_EQ(a_seen.datagrams[0].first, b_key.public_id());
  EXPECT_EQ(a_seen.datagrams[0].second, big);

  const auto nobody = SecretKey::generate().public_id();
  a->send(nobody, bytes("\x09"));
  ASSERT_TRUE(a_seen.wait([&] { return !a_seen.gone.empty(); }));
  EXPECT_EQ(a_seen.gone[0], nobody);

  b->stop();
  // Checked without waiting: `connected()` has to be false as soon as `stop()` returns.
  EXPECT_FALSE(b->connected());
}

TEST(RelayClient, ARefusedLoginReportsTheRelaysReason) {
  RelayServerConfig with_secret;
  with_secret.secret = "s3cret";
  auto relay = start_relay(with_secret);
  // One Seen per case, declared outside the loop and before `loop`, because a client's callbacks
  // may still be running on the strand when its iteration ends.
  Seen seen_by_case[3];
  Loop loop;
  const struct {
    std::optional<std::string> secret;
    std::string_view error;
  } kCases[] = {
      {"s3cret", ""},
      {"wrong", "relay refused: wrong relay secret"},
      {std::nullopt, "relay refused: relay secret required"},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.error);
    auto& seen = seen_by_case[i];
    auto client = RelayClient::start(loop.strand(), url_of(*relay), SecretKey::generate(), c.secret,
                                     seen.callbacks());
    if (c.error.empty()) {
      EXPECT_TRUE(seen.wait([&] { return seen.connected; }));
    } else {
      // The client keeps retrying after a refusal, so more errors may follow; only the first is
      // compared.
      ASSERT_TRUE(seen.wait([&] { return !seen.errors.empty(); }));
      EXPECT_EQ(seen.errors[0], c.error);
      EXPECT_FALSE(seen.connected);
    }
  }
}

TEST(RelayClient, AnUnreachableRelayIsReportedAndRetried) {
  // A port that was free a moment ago: nothing listens there.
  auto gone = start_relay();
  const auto url = url_of(*gone);
  // The URL is taken while the relay still runs, since the port is known only then. Destroying the
  // relay frees the port, and connecting to it is refused at once instead of timing out.
  gone.reset();
  Seen seen;
  Loop loop;
  auto client = RelayClient::start(loop.strand(), url, SecretKey::generate(), {}, seen.callbacks(),
                                   quick_retry());
  // A second error proves the retry, as the first attempt alone can report only one.
  ASSERT_TRUE(seen.wait([&] { return seen.errors.size() >= 2; }));
  EXPECT_EQ(seen.errors[0], "cannot connect: Connection refused");
  EXPECT_FALSE(client->connected());
}

TEST(RelayClient, ReconnectsWhenTheRelayComesBack) {
  auto relay = start_relay();
  // Saved so that the second relay can listen on the same address and port; the clients keep
  // dialling the URL they were started with.
  const auto endpoint = relay->local_endpoint();
  const auto a_key = SecretKey::generate();
  const auto b_key = SecretKey::generate();
  Seen a_seen;
  Seen b_seen;
  Loop loop;
  auto a = RelayClient::start(loop.strand(), url_of(*relay), a_key, {}, a_seen.callbacks(),
                              quick_retry());
  auto b = RelayClient::start(loop.strand(), url_of(*relay), b_key, {}, b_seen.callbacks(),
                              quick_retry());
  ASSERT_TRUE(a_seen.wait([&] { return a_seen.connected; }));
  ASSERT_TRUE(b_seen.wait([&] { return b_seen.connected; }));

  relay.reset();
  // Both clients must be seen down before the relay returns. Otherwise the later waits for
  // `connected` could be satisfied by the flag left from the first link.
  ASSERT_TRUE(a_seen.wait([&] { return !a_seen.connected; }));
  ASSERT_TRUE(b_seen.wait([&] { return !b_seen.connected; }));

  RelayServerConfig again;
  again.listen = endpoint;
  auto back = RelayServer::start(again);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  ASSERT_TRUE(a_seen.wait([&] { return a_seen.connected; }));
  ASSERT_TRUE(b_seen.wait([&] { return b_seen.connected; }));
  a->send(b_key.public_id(), bytes("\x04\x02"));
  ASSERT_TRUE(b_seen.wait([&] { return !b_seen.datagrams.empty(); }));
  EXPECT_EQ(b_seen.datagrams[0].first, a_key.public_id());
}

// A sender that asks for room before each datagram loses none in the client: while the link is
// down the queue fills and says so, and once the link has taken it the sender is told once.
TEST(RelayClient, AFullQueueHasNoRoomUntilTheLinkTakesIt) {
  auto relay = start_relay();
  const auto endpoint = relay->local_endpoint();
  const auto url = url_of(*relay);
  // The relay is gone before the client starts, so nothing can drain the queue while the test
  // fills it.
  relay.reset();
  Seen seen;
  Loop loop;
  auto client = RelayClient::start(loop.strand(), url, SecretKey::generate(), {}, seen.callbacks(),
                                   quick_retry());
  const auto peer = SecretKey::generate().public_id();
  // The check comes before each send: the last round still finds one free place and fills it,
  // which makes the count exactly `kMaxQueuedDatagrams`.
  for (std::size_t i = 0; i < RelayClient::kMaxQueuedDatagrams; ++i) {
    ASSERT_GT(client->room(), 0u) << "after " << i;
    client->send(peer, bytes("\x01"));
  }
  EXPECT_EQ(client->room(), 0u);
  EXPECT_EQ(client->room(), 0u);  // asking twice is still one wish for room
  {
    std::scoped_lock lock(seen.mu);
    EXPECT_EQ(seen.rooms, 0);
  }

  RelayServerConfig again;
  again.listen = endpoint;
  auto back = RelayServer::start(again);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  ASSERT_TRUE(seen.wait([&] { return seen.rooms > 0; }));
  // The link takes the whole queue in one go, so all the places are free again, not just some.
  EXPECT_EQ(client->room(), RelayClient::kMaxQueuedDatagrams);
  // Gives a wrongly repeated `on_room` time to arrive before the count is compared.
  std::this_thread::sleep_for(50ms);
  std::scoped_lock lock(seen.mu);
  EXPECT_EQ(seen.rooms, 1);
}

using korvo_testing::SelfSignedTlsServer;

TEST(RelayClient, AnHttpsRelayMustPresentACertificateTheSystemTrusts) {
  korvo_testing::TempDir dir;
  SelfSignedTlsServer server(dir.path());
  ASSERT_TRUE(server.running());
  Seen seen;
  Loop loop;
  auto url = RelayUrl::parse("https://localhost:" + std::to_string(server.port())).value();
  auto client = RelayClient::start(loop.strand(), url, SecretKey::generate(), "s3cret",
                                   seen.callbacks(), quick_retry());
  // The server may still be starting: the first attempts can be refused connections.
  const auto is_tls_error = [](const std::string& e) { return e.starts_with("TLS: "); };
  // Waits for an error with the TLS prefix instead of taking the first one, as refused connections
  // may come before it.
  ASSERT_TRUE(
      seen.wait([&] { return std::any_of(seen.errors.begin(), seen.errors.end(), is_tls_error); }));
  // The client is still retrying and may append to `errors`, so the lock is held while they are
  // read. Being declared last of the guards, it is released before the client and the loop are
  // destroyed.
  std::scoped_lock lock(seen.mu);
  const auto tls = *std::find_if(seen.errors.begin(), seen.errors.end(), is_tls_error);
  EXPECT_TRUE(tls.starts_with("TLS: certificate check failed: ")) << tls;
  // The link fails before the login, and its error text must not carry the relay secret.
  EXPECT_EQ(tls.find("s3cret"), std::string::npos);
  EXPECT_FALSE(seen.connected);
}

TEST(Lookup, FindsTheRelayAPeerIsLoggedInAt) {
  auto first = start_relay();
  auto second = start_relay();
  Seen seen[3];
  Loop loop;
  const auto peer_key = SecretKey::generate();
  const auto key = SecretKey::generate();
  auto peer = RelayClient::start(loop.strand(), url_of(*second), peer_key, {}, seen[0].callbacks());
  auto at_first = RelayClient::start(loop.strand(), url_of(*first), key, {}, seen[1].callbacks());
  // The same key logs in at both relays, which are independent of each other, while the peer is
  // only at the second. An answer therefore has to name the right relay, not merely say that the
  // peer exists.
  auto at_second = RelayClient::start(loop.strand(), url_of(*second), key, {}, seen[2].callbacks());
  for (auto& s : seen) ASSERT_TRUE(s.wait([&] { return s.connected; }));

  const auto ask = [&](const std::vector<std::shared_ptr<RelayClient>>& relays,
                       const EndpointId& id) {
    std::mutex mu;
    std::condition_variable cv;
    // The outer optional tells whether the callback has run, the inner one whether a relay was
    // found; a plain optional could not tell "not found" from "no answer yet".
    std::optional<std::optional<RelayUrl>> answer;
    lookup_endpoint(relays, id, [&](std::optional<RelayUrl> at) {
      std::scoped_lock lock(mu);
      answer = std::move(at);
      // Notifying under the lock keeps the waiting thread from returning, and destroying `cv`,
      // before this call is done.
      cv.notify_all();
    });
    // Locked only after the lookup has been issued, so a callback that runs before
    // `lookup_endpoint` returns cannot deadlock; the wait then finds the answer already there.
    std::unique_lock lock(mu);
    EXPECT_TRUE(cv.wait_for(lock, kWait, [&] { return answer.has_value(); }));
    return answer.value_or(std::nullopt);
  };
  EXPECT_EQ(ask({at_first, at_second}, peer_key.public_id()), url_of(*second));
  EXPECT_EQ(ask({at_first}, peer_key.public_id()), std::nullopt);
  EXPECT_EQ(ask({at_first, at_second}, SecretKey::generate().public_id()), std::nullopt);
  // With no relays to ask, the callback must still run, or `ask` would time out and fail the test.
  EXPECT_EQ(ask({}, peer_key.public_id()), std::nullopt);

  peer->stop();
  // Once the relay has dropped the peer's link, it is absent there too.
  const auto until = std::chrono::steady_clock::now() + kWait;
  // The relay notices the closed link in its own time, so the question is repeated until the peer
  // is absent or `kWait` has passed; the final check decides the test.
  while (ask({at_second}, peer_key.public_id()).has_value() &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(ask({at_second}, peer_key.public_id()), std::nullopt);
}

}  // namespace
}  // namespace korvo_p2p
