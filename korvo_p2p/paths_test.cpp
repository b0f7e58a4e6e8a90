// Tests of the paths between two endpoints behind simulated NATs, with a relay on 127.0.0.1:
// the move from the relay to a punched direct path, the way back when that path is cut, a NAT
// that lets nothing in, a network change, and a datagram a third endpoint forges at the relay.
#include "korvo_p2p/paths.h"

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <atomic>
#include <chrono>
#include <thread>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/internal/direct_paths.h"
#include "korvo_p2p/loop_test_support.h"
#include "korvo_p2p/nat_sim.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/quic.h"
#include "korvo_p2p/relay_client.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::SimNat;

constexpr std::size_t kChunk = 1024;

// Echoes every stream of the first connection `ep` accepts, as the bytes come.
void echo_all(Endpoint& ep) {
  auto conn = ep.accept();
  if (!conn) return;
  std::vector<std::thread> streams;
  while (auto bi = (*conn)->accept_bi()) {
    streams.emplace_back([bi = std::move(*bi)]() mutable {
      std::vector<std::uint8_t> buf(64 * 1024);
      while (true) {
        auto n = bi.recv->read_some(buf);
        if (!n || *n == 0) break;
        if (!bi.send->write_all(std::span(buf.data(), *n))) return;
      }
      (void)bi.send->finish();
    });
  }
  for (auto& t : streams) t.join();
}

// `kChunk` bytes numbered `seq` out on `bi` and the same bytes back, in order.
::testing::AssertionResult echo_chunk(BiStream& bi, int seq, Deadline deadline) {
  std::vector<std::uint8_t> out(kChunk);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(seq * 31 + i);
  if (auto w = bi.send->write_all(out, deadline); !w) {
    return ::testing::AssertionFailure() << "write " << seq << ": " << w.error().message();
  }
  std::vector<std::uint8_t> back(kChunk);
  for (std::size_t got = 0; got < back.size();) {
    auto n = bi.recv->read_some(std::span(back).subspan(got), deadline);
    if (!n || *n == 0) {
      return ::testing::AssertionFailure()
             << "read " << seq << ": " << (n ? "the stream ended" : n.error().message());
    }
    got += *n;
  }
  if (back != out) return ::testing::AssertionFailure() << "chunk " << seq << " came back altered";
  return ::testing::AssertionSuccess();
}

class Punching : public ::testing::Test {
 protected:
  void start(SimNat::Inbound a_in = SimNat::Inbound::FromContacted,
             SimNat::Inbound b_in = SimNat::Inbound::FromContacted) {
    relay_ = start_relay();
    ASSERT_NE(relay_, nullptr);
    url_ = RelayUrl::parse(relay_->url()).value();
    nat_a_ = std::make_unique<SimNat>("10.0.0.1", a_in);
    nat_b_ = std::make_unique<SimNat>("10.0.0.2", b_in);
    a_ = bind(*nat_a_, {});
    b_ = bind(*nat_b_, {std::string(kAlpn)});
    ASSERT_TRUE(a_ && b_);
    for (auto* ep : {&a_, &b_}) {
      auto home = (*ep)->wait_home_relay(in(kGenerous));
      ASSERT_TRUE(home.has_value()) << home.error().message();
    }
    server_ = std::thread([ep = b_] { echo_all(*ep); });
  }

  std::shared_ptr<Endpoint> bind(SimNat& nat, std::vector<std::string> alpns) {
    EndpointConfig config;
    config.serve.alpns = std::move(alpns);
    config.relays.mode = RelayMode::Custom;
    config.relays.urls = {*url_};
    config.udp_port = nat.factory();
    auto ep = Endpoint::bind(std::move(config));
    EXPECT_TRUE(ep.has_value()) << ep.error().message();
    return ep ? *ep : nullptr;
  }

  void dial(const EndpointAddr& addr) {
    auto conn = a_->connect(addr, kAlpn, in(kGenerous));
    ASSERT_TRUE(conn.has_value()) << conn.error().message();
    conn_ = *conn;
    auto bi = conn_->open_bi(in(kGenerous));
    ASSERT_TRUE(bi.has_value()) << bi.error().message();
    lasting_ = std::move(*bi);
  }

  void TearDown() override {
    if (a_) a_->close();
    if (b_) b_->close();
    if (server_.joinable()) server_.join();
  }

  // One more chunk on the stream that lives through the whole test, and one round trip on a
  // stream of its own.
  ::testing::AssertionResult traffic(Deadline deadline) {
    if (auto r = echo_chunk(lasting_, seq_++, deadline); !r) return r;
    auto bi = conn_->open_bi(deadline);
    if (!bi) return ::testing::AssertionFailure() << "open: " << bi.error().message();
    auto r = echo_chunk(*bi, seq_++, deadline);
    (void)bi->send->finish();
    return r;
  }

  std::uint64_t forwarded() const { return relay_->stats().forwarded_frames; }

  // Traffic until QUIC reaches both endpoints directly and a whole round of it crossed no relay.
  ::testing::AssertionResult reach_direct(std::chrono::seconds within) {
    const auto a_in = nat_a_->quic_in();
    const auto b_in = nat_b_->quic_in();
    const auto until = Clock::now() + within;
    while (Clock::now() < until) {
      const auto before = forwarded();
      if (auto r = traffic(in(kGenerous)); !r) return r;
      if (forwarded() == before && nat_a_->quic_in() > a_in && nat_b_->quic_in() > b_in) {
        return ::testing::AssertionSuccess();
      }
      std::this_thread::sleep_for(20ms);
    }
    return ::testing::AssertionFailure() << "still through the relay after " << within.count()
                                         << " s";
  }

  std::unique_ptr<RelayServer> relay_;
  std::optional<RelayUrl> url_;
  std::unique_ptr<SimNat> nat_a_;
  std::unique_ptr<SimNat> nat_b_;
  std::shared_ptr<Endpoint> a_;  // dials
  std::shared_ptr<Endpoint> b_;  // echoes
  std::thread server_;
  std::shared_ptr<Connection> conn_;
  BiStream lasting_;
  int seq_ = 0;
};

TEST_F(Punching, EndpointsThatStartThroughTheRelayMoveToThePunchedPath) {
  start();
  dial({b_->id(), *url_, {}});  // the relay is all a knows of b
  ASSERT_TRUE(traffic(in(kGenerous)));
  ASSERT_GT(forwarded(), 0u);
  ASSERT_TRUE(reach_direct(10s));

  const auto relayed = forwarded();
  const auto direct = nat_a_->quic_in() + nat_b_->quic_in();
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(traffic(in(kGenerous)));
  EXPECT_EQ(forwarded(), relayed);
  EXPECT_GE(nat_a_->quic_in() + nat_b_->quic_in(), direct + 100);
  // The stream that began through the relay ends intact after the move.
  ASSERT_TRUE(lasting_.send->finish().has_value());
  auto rest = lasting_.recv->read_to_end(kChunk, in(kGenerous));
  ASSERT_TRUE(rest.has_value()) << rest.error().message();
  EXPECT_TRUE(rest->empty());
}

// What a third endpoint logged in at the relay receives.
struct Forger {
  std::atomic<bool> up{false};
  std::atomic<int> received{0};
  SecretKey key = SecretKey::generate();
  Loop loop;  // after what its callbacks touch
  std::shared_ptr<RelayClient> client;

  explicit Forger(const RelayUrl& url) {
    RelayClientCallbacks callbacks;
    callbacks.on_datagram = [this](const EndpointId&, std::span<const std::uint8_t>) {
      ++received;
    };
    callbacks.on_state = [this](bool connected, const std::string&) { up = connected; };
    client = RelayClient::start(loop.strand(), url, key, std::nullopt, std::move(callbacks));
  }
  ~Forger() { client->stop(); }
};

TEST_F(Punching, ACutPathGivesWayToTheRelayWellInsideTheIdleTimeoutAndAForgedSourceStaysOut) {
  start();
  dial({b_->id(), *url_, {}});
  ASSERT_TRUE(reach_direct(10s));

  // A datagram b had straight from a, replayed to b through the relay by somebody else: it
  // decrypts, but the relay names its real sender, so b must not take that one for a.
  Forger forger(*url_);
  for (auto until = Clock::now() + kGenerous; !forger.up && Clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(forger.up);
  const auto before_forgery = forwarded();
  forger.client->send(b_->id(), nat_b_->last_quic_in());
  for (auto until = Clock::now() + kGenerous; forwarded() == before_forgery && Clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(traffic(in(kGenerous)));

  const auto relayed = forwarded();
  const auto cut_at = Clock::now();
  nat_a_->set_cut(true);
  nat_b_->set_cut(true);
  ASSERT_TRUE(traffic(in(25s)));  // the lasting stream and a new one, nothing lost
  const auto took = Clock::now() - cut_at;
  EXPECT_LT(took, QuicSettings{}.idle_timeout / 2);
  EXPECT_GT(forwarded(), relayed);
  EXPECT_EQ(forger.received, 0);  // b never sent its packets to the forger
}

TEST_F(Punching, AConnectionThatStartedDirectAlsoFallsBackToTheRelay) {
  start(SimNat::Inbound::Everything, SimNat::Inbound::Everything);
  // b's ticket with the address its relay saw: a's first packets reach b directly, so b may
  // know a only by that address until the punch tells it where a's relay is.
  for (auto until = Clock::now() + kGenerous; b_->addr().direct.size() < 2;) {
    ASSERT_LT(Clock::now(), until);
    std::this_thread::sleep_for(10ms);
  }
  dial(b_->addr());
  ASSERT_TRUE(reach_direct(10s));
  const auto relayed = forwarded();
  nat_a_->set_cut(true);
  nat_b_->set_cut(true);
  ASSERT_TRUE(traffic(in(25s)));
  EXPECT_GT(forwarded(), relayed);
}

TEST_F(Punching, PunchingFailsCleanlyAndTheRelayStaysWhenOneNatLetsNothingIn) {
  start(SimNat::Inbound::FromContacted, SimNat::Inbound::Nothing);
  dial({b_->id(), *url_, {}});
  // Past one more round of probing, every round trip through the relay.
  const auto until = Clock::now() + internal::kReprobeInterval + 1s;
  auto relayed = forwarded();
  while (Clock::now() < until) {
    ASSERT_TRUE(traffic(in(kGenerous)));
    EXPECT_GT(forwarded(), relayed);
    relayed = forwarded();
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(nat_a_->quic_in(), 0u);
  EXPECT_EQ(nat_b_->quic_in(), 0u);
}

TEST_F(Punching, AfterANetworkChangeThePathIsPunchedAgain) {
  start();
  dial({b_->id(), *url_, {}});
  ASSERT_TRUE(reach_direct(10s));
  const auto before = b_->addr().direct;
  const auto moved_at = Clock::now();
  nat_b_->move_to("10.0.1.2");
  ASSERT_TRUE(traffic(in(25s)));
  ASSERT_TRUE(reach_direct(10s));
  // Found again by the change itself, not by the next heartbeat or probe round.
  EXPECT_LT(Clock::now() - moved_at, internal::kHeartbeatInterval);
  EXPECT_NE(b_->addr().direct, before);  // b offers the addresses of the new network
}

}  // namespace
}  // namespace korvo_p2p
