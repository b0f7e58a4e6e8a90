// Tests of the punch on its own: two sides whose messages the test carries by hand, with the
// time passed in, so that every forged, replayed or misdirected message can be put exactly where
// it would do harm.
#include "korvo_p2p/internal/direct_paths.h"

#include <gtest/gtest.h>

#include <deque>

namespace korvo_p2p::internal {
namespace {

using Udp = asio::ip::udp;
using namespace std::chrono_literals;

const SteadyTime kStart = SteadyTime{} + 1h;

struct Sent {
  std::optional<Udp::endpoint> to;  // none: through a relay
  std::optional<RelayUrl> relay;
  std::vector<std::uint8_t> bytes;
};

// One endpoint's punch and what it sent.
struct Side {
  explicit Side(std::string_view address)
      : addr(asio::ip::make_address(address), 4000),
        paths(key, {.udp =
                        [this](const Udp::endpoint& to, std::span<const std::uint8_t> m) {
                          out.push_back({to, std::nullopt, {m.begin(), m.end()}});
                        },
                    .relay =
                        [this](const EndpointId&, const RelayUrl* r,
                               std::span<const std::uint8_t> m) {
                          out.push_back({std::nullopt, r ? std::optional(*r) : std::nullopt,
                                         {m.begin(), m.end()}});
                        }}) {
    paths.set_local({addr});
  }
  SecretKey key = SecretKey::generate();
  Udp::endpoint addr;
  std::deque<Sent> out;
  DirectPaths paths;

  const EndpointId& id() const { return key.public_id(); }
  std::optional<Udp::endpoint> trusted(const Side& peer) const {
    auto* t = paths.view(peer.id()).trusted;
    return t ? std::optional(*t) : std::nullopt;
  }
};

const RelayUrl kRelay = RelayUrl::parse("http://127.0.0.1:1").value();

// Hands what `from` sent to `to`: UDP messages addressed to `to` arrive from `from`'s address,
// relay messages with `from`'s id as their source. Returns how many were handed over.
std::size_t deliver(Side& from, Side& to, SteadyTime now) {
  std::size_t n = 0;
  while (!from.out.empty()) {
    Sent s = std::move(from.out.front());
    from.out.pop_front();
    if (s.to && *s.to == to.addr) {
      to.paths.on_udp(s.bytes, from.addr, now);
    } else if (!s.to) {
      to.paths.on_relay(s.bytes, from.id(), s.relay.value_or(kRelay), now);
    } else {
      continue;  // to an address nobody is at
    }
    ++n;
  }
  return n;
}

void exchange(Side& a, Side& b, SteadyTime now) {
  while (deliver(a, b, now) + deliver(b, a, now) > 0) {
  }
}

// What a message sealed between `a` and `b` says, for picking one out of a side's output.
PunchType kind(const Side& a, const Side& b, const Sent& s) {
  return open_punch(s.bytes, *PunchKey::derive(a.key, b.id()))->type;
}

std::vector<Sent> take(Side& side, PunchType type, const Side& peer) {
  std::vector<Sent> picked;
  for (auto& s : side.out) {
    if (kind(side, peer, s) == type) picked.push_back(s);
  }
  side.out.clear();
  return picked;
}

// Both sides attached through the relay and punched through to each other.
struct Punched : ::testing::Test {
  void SetUp() override {
    a.paths.attach(b.id(), kRelay, {}, kStart);
    b.paths.attach(a.id(), kRelay, {}, kStart);
    exchange(a, b, kStart);
    ASSERT_EQ(a.trusted(b), b.addr);
    ASSERT_EQ(b.trusted(a), a.addr);
  }
  // Lets `a`'s trust in `b` lapse with every message lost, and returns `a`'s fresh probe ping to
  // `b`'s address.
  Sent lapse() {
    for (auto t = kStart; t <= kStart + kTrustDuration; t += 1s) a.paths.tick(t);
    a.out.clear();
    b.out.clear();
    EXPECT_EQ(a.trusted(b), std::nullopt);
    a.paths.tick(kStart + kTrustDuration + kReprobeInterval);
    auto pings = take(a, PunchType::Ping, b);
    EXPECT_EQ(pings.size(), 1u);
    return pings.empty() ? Sent{} : pings[0];
  }
  Side a{"10.0.0.1"};
  Side b{"10.0.0.2"};
};

TEST_F(Punched, HeartbeatsKeepThePathAndItsSilenceGivesItUp) {
  // Answered heartbeats: trusted as long as they go on.
  for (auto t = kStart; t < kStart + 20s; t += 500ms) {
    a.paths.tick(t);
    b.paths.tick(t);
    exchange(a, b, t);
    ASSERT_EQ(a.trusted(b), b.addr) << (t - kStart).count();
  }
  // Nothing answered from here on: a heartbeat lost is not yet a failure; the trust time is.
  const auto silent = kStart + 20s;
  a.paths.tick(silent + kHeartbeatInterval);
  EXPECT_EQ(a.trusted(b), b.addr);
  a.paths.tick(silent + kTrustDuration);
  EXPECT_EQ(a.trusted(b), std::nullopt);
  EXPECT_EQ(*a.paths.view(b.id()).last, b.addr);  // remembered, no longer used
  EXPECT_TRUE(a.paths.view(b.id()).ever_validated);
}

TEST_F(Punched, ForgedReplayedOrMisdirectedMessagesMoveNoPath) {
  const auto now = kStart + kTrustDuration + kReprobeInterval;
  // A pong from the punch, kept for replaying.
  a.paths.revalidate(kStart + 1s);
  deliver(a, b, kStart + 1s);
  const auto old_pongs = take(b, PunchType::Pong, a);
  ASSERT_FALSE(old_pongs.empty());

  const Sent ping = lapse();
  b.paths.on_udp(ping.bytes, a.addr, now);
  const auto pongs = take(b, PunchType::Pong, a);
  ASSERT_EQ(pongs.size(), 1u);
  const auto& pong = pongs[0].bytes;

  Side stranger{"10.0.0.9"};
  const auto forged = seal_punch(PunchMessage::pong({}), b.id(),
                                 *PunchKey::derive(stranger.key, a.id()));
  const Udp::endpoint elsewhere(asio::ip::make_address("10.0.0.66"), 4000);

  struct Case {
    const char* name;
    std::function<bool()> send;
  };
  const Case kCases[] = {
      {"a pong replayed from the punch",
       [&] { return a.paths.on_udp(old_pongs[0].bytes, b.addr, now); }},
      {"the right pong from another address", [&] { return a.paths.on_udp(pong, elsewhere, now); }},
      {"the right pong through the relay",
       [&] { return a.paths.on_relay(pong, b.id(), kRelay, now); }},
      {"a pong under another key", [&] { return a.paths.on_udp(forged, b.addr, now); }},
      {"a stranger's own pong", [&] {
         return a.paths.on_udp(
             seal_punch(PunchMessage::pong({}), stranger.id(),
                        *PunchKey::derive(stranger.key, a.id())),
             stranger.addr, now);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.send();
    EXPECT_EQ(a.trusted(b), std::nullopt);
  }
  // The right pong, from where the ping went, does validate: the cases above were close misses.
  EXPECT_TRUE(a.paths.on_udp(pong, b.addr, now));
  EXPECT_EQ(a.trusted(b), b.addr);
  // And it counts once.
  for (auto t = now; t <= now + kTrustDuration; t += 1s) a.paths.tick(t);
  a.out.clear();
  a.paths.on_udp(pong, b.addr, now + kTrustDuration);
  EXPECT_EQ(a.trusted(b), std::nullopt);
}

TEST_F(Punched, AReplayedPingEarnsPongsAndOnePingPerSpacingButNoPath) {
  const Sent ping = lapse();
  a.out.clear();
  const Udp::endpoint elsewhere(asio::ip::make_address("10.0.0.66"), 4000);
  const auto now = kStart + 1min;
  b.paths.on_udp(ping.bytes, elsewhere, now);
  b.paths.on_udp(ping.bytes, elsewhere, now + 100ms);
  std::size_t pongs = 0;
  std::size_t pings = 0;
  for (const auto& s : b.out) {
    ASSERT_EQ(s.to, elsewhere);
    (kind(b, a, s) == PunchType::Pong ? pongs : pings)++;
  }
  EXPECT_EQ(pongs, 2u);
  EXPECT_EQ(pings, 1u);
  EXPECT_EQ(b.trusted(a), a.addr);  // still the path that was validated
}

TEST_F(Punched, RelayMessagesWhoseSourceIsNotTheSenderAreIgnored) {
  a.paths.revalidate(kStart + 1s);
  std::vector<Sent> calls;
  for (auto& s : a.out) {
    if (!s.to) calls.push_back(s);
  }
  a.out.clear();
  ASSERT_EQ(calls.size(), 1u);
  const auto mallory = SecretKey::generate().public_id();
  EXPECT_FALSE(b.paths.on_relay(calls[0].bytes, mallory, kRelay, kStart + 1s));
  EXPECT_TRUE(b.out.empty());
  EXPECT_TRUE(b.paths.on_relay(calls[0].bytes, a.id(), kRelay, kStart + 1s));
  EXPECT_FALSE(b.out.empty());  // the same message from its sender is answered
}

TEST_F(Punched, ANetworkChangeDropsTrustUntilThePathAnswersAgain) {
  const auto later = kStart + 3s;
  a.paths.revalidate(later);
  EXPECT_EQ(a.trusted(b), std::nullopt);
  exchange(a, b, later);
  EXPECT_EQ(a.trusted(b), b.addr);
}

TEST(DirectPaths, APeerHeardThroughARelayIsReachedThroughIt) {
  // b knows a only by a direct address (its first packets came that way): a's call-me-maybe,
  // through a relay, tells b where to send once that address falls silent.
  Side a{"10.0.0.1"};
  Side b{"10.0.0.2"};
  b.paths.attach(a.id(), std::nullopt, std::vector{a.addr}, kStart);
  EXPECT_EQ(b.paths.view(a.id()).relay, nullptr);
  a.paths.attach(b.id(), kRelay, {}, kStart);
  deliver(a, b, kStart);
  ASSERT_NE(b.paths.view(a.id()).relay, nullptr);
  EXPECT_EQ(*b.paths.view(a.id()).relay, kRelay);
}

TEST(DirectPaths, PeersWithoutAConnectionAreNotAnswered) {
  Side a{"10.0.0.1"};
  Side b{"10.0.0.2"};
  a.paths.attach(b.id(), kRelay, std::vector{b.addr}, kStart);
  ASSERT_FALSE(a.out.empty());
  deliver(a, b, kStart);  // b knows no connection to a
  EXPECT_TRUE(b.out.empty());
  EXPECT_EQ(b.paths.next_deadline(), std::nullopt);
}

TEST(DirectPaths, TheLastDetachForgetsThePeer) {
  Side a{"10.0.0.1"};
  const auto peer = SecretKey::generate().public_id();
  a.paths.attach(peer, kRelay, {}, kStart);
  a.paths.attach(peer, kRelay, {}, kStart);
  a.paths.detach(peer);
  EXPECT_NE(a.paths.view(peer).relay, nullptr);
  a.paths.detach(peer);
  EXPECT_EQ(a.paths.view(peer).relay, nullptr);
  EXPECT_EQ(a.paths.next_deadline(), std::nullopt);
}

}  // namespace
}  // namespace korvo_p2p::internal
