// Tests of endpoint keys: RFC 8032 seeds, signatures and the id's text form with its point check.
#include "korvo_p2p/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo_p2p {
namespace {

// Takes two digits per byte, so "9d" becomes 157. Fewer than 64 digits make substr or stoi throw;
// digits past the 64th are ignored.
SecretKey::Seed seed_from_hex(std::string_view hex) {
  SecretKey::Seed seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) {
    seed[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  }
  return seed;
}

// A published vector pins the derivation to the standard, which a round trip through our own code
// could not show.
TEST(SecretKey, SeedGivesTheRfc8032PublicKey) {
  // RFC 8032 section 7.1, test 1.
  const auto key = SecretKey::from_seed(
      seed_from_hex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
  EXPECT_EQ(key.public_id().to_string(),
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  EXPECT_TRUE(key.public_id().is_valid());
}

// Key, message and signature are varied one at a time against the same valid triple, so a failing
// line names the input that verify ignored.
TEST(SecretKey, SignaturesVerifyOnlyForTheirKeyAndMessage) {
  const auto key = SecretKey::generate();
  const auto other = SecretKey::generate();
  const std::vector<std::uint8_t> msg{'h', 'e', 'l', 'l', 'o'};
  const auto sig = key.sign(msg);
  EXPECT_TRUE(verify(key.public_id(), msg, sig));
  EXPECT_FALSE(verify(other.public_id(), msg, sig));
  auto changed = msg;
  // Turns 'h' (0x68) into 'i' (0x69): one bit differs and the length stays the same.
  changed[0] ^= 1;
  EXPECT_FALSE(verify(key.public_id(), changed, sig));
  auto bad_sig = sig;
  bad_sig[10] ^= 1;
  EXPECT_FALSE(verify(key.public_id(), msg, bad_sig));
}

TEST(SecretKey, CloneAndMoveKeepTheKeyAndWipeTheSource) {
  auto key = SecretKey::generate();
  // Taken by value before the move, so the later comparisons do not depend on the moved-from key.
  const auto id = key.public_id();
  const auto copy = key.clone();
  EXPECT_EQ(copy.public_id(), id);
  // seed() returns a view into the key's own storage, so this comparison must come before the move
  // wipes `key`.
  EXPECT_TRUE(std::equal(copy.seed().begin(), copy.seed().end(), key.seed().begin()));
  SecretKey moved(std::move(key));
  EXPECT_EQ(moved.public_id(), id);
  // The moved-from key holds no secret any more.
  for (auto b : key.seed()) EXPECT_EQ(b, 0);  // NOLINT(bugprone-use-after-move)
}

// The rows follow parse's order of checks: length first, then digits, then the curve point. The
// reason text shows which check refused the input.
TEST(EndpointId, ParseAcceptsOnlyValidPoints) {
  const std::string good = SecretKey::generate().public_id().to_string();
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string text;
    bool ok;
    std::string reason;
  } kCases[] = {
      {good, true, ""},
      {upper, true, ""},
      {"", false, "an endpoint id is 64 hexadecimal digits"},
      {good.substr(0, 63), false, "an endpoint id is 64 hexadecimal digits"},
      {good + "0", false, "an endpoint id is 64 hexadecimal digits"},
      {"g" + good.substr(1), false, "an endpoint id is 64 hexadecimal digits"},
      // All zero bytes and a small-order point are not keys anyone holds.
      {std::string(64, '0'), false, "the endpoint id is not a valid Ed25519 public key"},
      {"0100000000000000000000000000000000000000000000000000000000000000", false,
       "the endpoint id is not a valid Ed25519 public key"},
      // y = 2 is not on the curve.
      {"0200000000000000000000000000000000000000000000000000000000000000", false,
       "the endpoint id is not a valid Ed25519 public key"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto id = EndpointId::parse(c.text);
    // Must be an ASSERT: reading the value of a failed result, or the error of a good one, is
    // undefined behaviour.
    ASSERT_EQ(id.has_value(), c.ok);
    if (c.ok) {
      // Holds for the upper-case row too, because the id keeps bytes and to_string writes lower
      // case.
      EXPECT_EQ(id->to_string(), good);
    } else {
      EXPECT_EQ(id.error().message(), c.reason);
    }
  }
}

}  // namespace
}  // namespace korvo_p2p
