// Tests of the hole-punching messages' sealing: what opens, and everything that must not.
#include "korvo_p2p/internal/punch_message.h"

#include <gtest/gtest.h>

namespace korvo_p2p::internal {
namespace {

using Udp = asio::ip::udp;

struct Pair {
  SecretKey a = SecretKey::generate();
  SecretKey b = SecretKey::generate();
  PunchKey a_to_b = *PunchKey::derive(a, b.public_id());
  PunchKey b_to_a = *PunchKey::derive(b, a.public_id());
};

TEST(PunchMessage, EachKindOpensForTheAddresseeAsItWasSealed) {
  Pair keys;
  PunchMessage call;
  call.type = PunchType::CallMeMaybe;
  call.reply_wanted = true;
  call.addresses = {Udp::endpoint(asio::ip::make_address("10.0.0.2"), 4000),
                    Udp::endpoint(asio::ip::make_address("2001:db8::1"), 65535)};
  const PunchTx tx{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (const auto& m : {PunchMessage::ping(tx), PunchMessage::pong(tx), call}) {
    SCOPED_TRACE(static_cast<int>(m.type));
    const auto sealed = seal_punch(m, keys.a.public_id(), keys.a_to_b);
    EXPECT_TRUE(is_punch_message(sealed));
    EXPECT_EQ((sealed[0] & 0x40), 0);  // QUIC's fixed bit is clear
    EXPECT_EQ(punch_sender(sealed), keys.a.public_id());
    EXPECT_EQ(open_punch(sealed, keys.b_to_a), m);
  }
}

TEST(PunchMessage, NothingButTheSendersOwnMessageOpens) {
  Pair keys;
  const auto stranger = SecretKey::generate();
  const PunchTx tx{9};
  const auto sealed = seal_punch(PunchMessage::ping(tx), keys.a.public_id(), keys.a_to_b);

  auto flipped = sealed;
  flipped.back() ^= 0x01;
  // The sender field rewritten: the box still opens under the pair's key (it is the same both
  // ways), so only the sender named inside it keeps a message from being reflected back.
  auto reflected = sealed;
  std::copy(keys.b.public_id().bytes().begin(), keys.b.public_id().bytes().end(),
            reflected.begin() + 4);
  const auto wrong_key = seal_punch(PunchMessage::ping(tx), keys.a.public_id(),
                                    *PunchKey::derive(stranger, keys.b.public_id()));
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } kCases[] = {
      {"a bit flipped", flipped},
      {"truncated", {sealed.begin(), sealed.end() - 1}},
      {"only the header", {sealed.begin(), sealed.begin() + 60}},
      {"sealed by another key", wrong_key},
      {"sender rewritten", reflected},
      {"empty", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(open_punch(c.bytes, keys.b_to_a), std::nullopt);
  }
  // The sealer itself cannot be made to take its own message for the peer's.
  EXPECT_EQ(open_punch(reflected, keys.a_to_b), std::nullopt);
}

TEST(PunchMessage, ACallMeMaybeCarriesAtMostItsBoundOfAddresses) {
  Pair keys;
  PunchMessage call;
  call.type = PunchType::CallMeMaybe;
  for (std::uint16_t port = 1; port <= kMaxPunchAddresses + 4; ++port) {
    call.addresses.emplace_back(asio::ip::address_v4::loopback(), port);
  }
  auto opened = open_punch(seal_punch(call, keys.a.public_id(), keys.a_to_b), keys.b_to_a);
  ASSERT_TRUE(opened.has_value());
  ASSERT_EQ(opened->addresses.size(), kMaxPunchAddresses);
  EXPECT_EQ(opened->addresses.back().port(), kMaxPunchAddresses);
}

TEST(PunchMessage, AKeyIsNotDerivedForAnInvalidPeer) {
  const auto own = SecretKey::generate();
  EXPECT_FALSE(PunchKey::derive(own, EndpointId::from_bytes({})).has_value());
}

}  // namespace
}  // namespace korvo_p2p::internal
