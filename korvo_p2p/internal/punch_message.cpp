// korvo_p2p/internal/punch_message.cpp — the hole-punching messages' wire form:
//   0x03 "KRH" · sender id (32) · nonce (24) · crypto_box (16-byte tag, then the plaintext)
// The plaintext is the sender id again, the type byte, then for ping and pong the transaction id,
// for call-me-maybe a flags byte, a count and that many addresses (family 4 or 6, the address, a
// big-endian port). Both directions of a pair share one key, so the sender inside the box is what
// keeps a message from being reflected back to the endpoint that sealed it.
#include "korvo_p2p/internal/punch_message.h"

#include <sodium.h>

#include <algorithm>
#include <utility>

namespace korvo_p2p::internal {
namespace {

constexpr std::uint8_t kPunchByte = 0x03;  // QUIC's fixed bit clear; the probe uses 0x01, 0x02
constexpr std::array<std::uint8_t, 3> kPunchMagic{'K', 'R', 'H'};
// The header ends at fixed offsets: the sender id fills bytes 4 to 35, the nonce 36 to 59, and the
// box starts at 60. `seal_punch`, `punch_sender` and `open_punch` all index by these, so a change
// of layout has to be made here.
constexpr std::size_t kSenderAt = 4;
constexpr std::size_t kNonceAt = kSenderAt + EndpointId::kSize;
constexpr std::size_t kBoxAt = kNonceAt + crypto_box_NONCEBYTES;
constexpr std::uint8_t kReplyWanted = 0x01;

// The size test comes first, so the byte reads after it stay in bounds. It asks for more than 60 +
// 16 = 76 bytes, which leaves at least one byte of plaintext and lets `open_punch` subtract the
// tag size without underflow.
bool framed(std::span<const std::uint8_t> d) {
  return d.size() > kBoxAt + crypto_box_MACBYTES && d[0] == kPunchByte &&
         std::equal(kPunchMagic.begin(), kPunchMagic.end(), d.begin() + 1);
}

// An IPv4 address takes 1 + 4 + 2 = 7 bytes and an IPv6 one 19. The family byte tells
// `take_address` how much to read.
void put_address(std::vector<std::uint8_t>& out, const asio::ip::udp::endpoint& ep) {
  const auto addr = ep.address();
  if (addr.is_v4()) {
    out.push_back(4);
    const auto b = addr.to_v4().to_bytes();
    out.insert(out.end(), b.begin(), b.end());
  } else {
    out.push_back(6);
    const auto b = addr.to_v6().to_bytes();
    out.insert(out.end(), b.begin(), b.end());
  }
  // High byte first: port 4000 (0x0FA0) goes out as 0x0F, 0xA0.
  out.push_back(static_cast<std::uint8_t>(ep.port() >> 8));
  out.push_back(static_cast<std::uint8_t>(ep.port()));
}

// One address at `p`, advancing it; none when the bytes run out or the family is unknown.
std::optional<asio::ip::udp::endpoint> take_address(std::span<const std::uint8_t>& p) {
  if (p.empty()) return std::nullopt;
  const std::uint8_t family = p[0];
  // A length of 0 marks an unknown family. It is rejected together with an entry too short for its
  // family, before any address byte is read.
  const std::size_t len = family == 4 ? 4 : family == 6 ? 16 : 0;
  if (len == 0 || p.size() < 1 + len + 2) return std::nullopt;
  asio::ip::address addr;
  if (family == 4) {
    asio::ip::address_v4::bytes_type b{};
    std::copy_n(p.begin() + 1, 4, b.begin());
    addr = asio::ip::address_v4(b);
  } else {
    asio::ip::address_v6::bytes_type b{};
    std::copy_n(p.begin() + 1, 16, b.begin());
    addr = asio::ip::address_v6(b);
  }
  const auto port = static_cast<std::uint16_t>(p[1 + len] << 8 | p[2 + len]);
  // `p` moves on only after a whole entry was read, so the caller's next call starts at the next
  // family byte.
  p = p.subspan(1 + len + 2);
  return asio::ip::udp::endpoint(addr, port);
}

// A ping or pong comes to 32 + 1 + 12 = 45 bytes. A call-me-maybe with one IPv4 and one IPv6
// address comes to 32 + 1 + 2 + 7 + 19 = 61.
std::vector<std::uint8_t> plaintext(const PunchMessage& m, const EndpointId& sender) {
  std::vector<std::uint8_t> out(sender.bytes().begin(), sender.bytes().end());
  out.push_back(static_cast<std::uint8_t>(m.type));
  if (m.type != PunchType::CallMeMaybe) {
    out.insert(out.end(), m.tx.begin(), m.tx.end());
    return out;
  }
  // The cap keeps the count within its single byte and within what `parse_plaintext` accepts; a
  // larger count would make the receiver refuse the whole message.
  const std::size_t count = std::min(m.addresses.size(), kMaxPunchAddresses);
  out.push_back(m.reply_wanted ? kReplyWanted : 0);
  out.push_back(static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) put_address(out, m.addresses[i]);
  return out;
}

// `sender` is the id from the clear header, which the box's tag does not cover. Comparing it with
// the copy inside the box ties the two together. Requiring more bytes than the id also guarantees
// that the type byte can be read.
std::optional<PunchMessage> parse_plaintext(std::span<const std::uint8_t> p,
                                            std::span<const std::uint8_t> sender) {
  if (p.size() <= sender.size() || !std::equal(sender.begin(), sender.end(), p.begin())) {
    return std::nullopt;
  }
  p = p.subspan(sender.size());
  PunchMessage m;
  const std::uint8_t type = p[0];
  p = p.subspan(1);
  if (type == static_cast<std::uint8_t>(PunchType::Ping) ||
      type == static_cast<std::uint8_t>(PunchType::Pong)) {
    // The length must match exactly, so a ping with a missing or an extra byte is refused rather
    // than padded or cut.
    if (p.size() != m.tx.size()) return std::nullopt;
    m.type = static_cast<PunchType>(type);
    std::copy(p.begin(), p.end(), m.tx.begin());
    return m;
  }
  if (type != static_cast<std::uint8_t>(PunchType::CallMeMaybe) || p.size() < 2) {
    return std::nullopt;
  }
  m.type = PunchType::CallMeMaybe;
  // Just the one flag bit is looked at; other bits set in this byte do not make the message fail.
  m.reply_wanted = (p[0] & kReplyWanted) != 0;
  const std::size_t count = p[1];
  if (count > kMaxPunchAddresses) return std::nullopt;
  p = p.subspan(2);
  for (std::size_t i = 0; i < count; ++i) {
    auto addr = take_address(p);
    if (!addr) return std::nullopt;
    m.addresses.push_back(*addr);
  }
  // Bytes left over after the counted addresses make the message malformed.
  if (!p.empty()) return std::nullopt;
  return m;
}

}  // namespace

// The Ed25519 seed is expanded to a key pair, both sides' keys are converted to X25519, and the
// shared key is computed from them. Each endpoint combines its own secret with the other's public
// key, so both arrive at the same key.
std::optional<PunchKey> PunchKey::derive(const SecretKey& own, const EndpointId& peer) {
  if (sodium_init() < 0) return std::nullopt;
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> own_pk{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> own_sk{};
  std::array<std::uint8_t, crypto_box_SECRETKEYBYTES> own_x{};
  std::array<std::uint8_t, crypto_box_PUBLICKEYBYTES> peer_x{};
  crypto_sign_seed_keypair(own_pk.data(), own_sk.data(), own.seed().data());
  PunchKey key;
  // The steps are chained with `&&`, so a failed conversion keeps the later ones from running on
  // unfilled keys. The secret copies are wiped before `ok` is tested, which covers the failure
  // path too.
  const bool ok = crypto_sign_ed25519_sk_to_curve25519(own_x.data(), own_sk.data()) == 0 &&
                  crypto_sign_ed25519_pk_to_curve25519(peer_x.data(), peer.bytes().data()) == 0 &&
                  crypto_box_beforenm(key.key_.data(), peer_x.data(), own_x.data()) == 0;
  sodium_memzero(own_sk.data(), own_sk.size());
  sodium_memzero(own_x.data(), own_x.size());
  if (!ok) return std::nullopt;
  return key;
}

// Moving an array merely copies its bytes, so the source is wiped to leave one holder of the key.
PunchKey::PunchKey(PunchKey&& other) noexcept : key_(other.key_) {
  sodium_memzero(other.key_.data(), other.key_.size());
}

PunchKey& PunchKey::operator=(PunchKey&& other) noexcept {
  // Without this test, a self-move would zero the key it is meant to keep.
  if (this != &other) {
    key_ = other.key_;
    sodium_memzero(other.key_.data(), other.key_.size());
  }
  return *this;
}

PunchKey::~PunchKey() { sodium_memzero(key_.data(), key_.size()); }

bool is_punch_message(std::span<const std::uint8_t> datagram) { return framed(datagram); }

std::optional<EndpointId> punch_sender(std::span<const std::uint8_t> datagram) {
  if (!framed(datagram)) return std::nullopt;
  EndpointId::Bytes b{};
  std::copy_n(datagram.begin() + kSenderAt, b.size(), b.begin());
  return EndpointId::from_bytes(b);
}

std::vector<std::uint8_t> seal_punch(const PunchMessage& message, const EndpointId& sender,
                                     const PunchKey& key) {
  const auto plain = plaintext(message, sender);
  std::vector<std::uint8_t> out(kBoxAt + crypto_box_MACBYTES + plain.size());
  out[0] = kPunchByte;
  std::copy(kPunchMagic.begin(), kPunchMagic.end(), out.begin() + 1);
  std::copy(sender.bytes().begin(), sender.bytes().end(), out.begin() + kSenderAt);
  // The nonce has to be in place before the box is sealed, since sealing reads it from `out`. One
  // key serves both directions and every message of the pair, so each message needs a nonce of its
  // own; 24 random bytes make a repeat negligible without keeping a counter.
  randombytes_buf(out.data() + kNonceAt, crypto_box_NONCEBYTES);
  crypto_box_easy_afternm(out.data() + kBoxAt, plain.data(), plain.size(), out.data() + kNonceAt,
                          key.data());
  return out;
}

std::optional<PunchMessage> open_punch(std::span<const std::uint8_t> datagram,
                                       const PunchKey& key) {
  if (!framed(datagram)) return std::nullopt;
  const auto box = datagram.subspan(kBoxAt);
  std::vector<std::uint8_t> plain(box.size() - crypto_box_MACBYTES);
  // Nothing is parsed until the tag has been verified; a wrong key or an altered box ends here.
  if (crypto_box_open_easy_afternm(plain.data(), box.data(), box.size(),
                                   datagram.data() + kNonceAt, key.data()) != 0) {
    return std::nullopt;
  }
  return parse_plaintext(plain, datagram.subspan(kSenderAt, EndpointId::kSize));
}

}  // namespace korvo_p2p::internal
