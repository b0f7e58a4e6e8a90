// korvo_p2p/ticket.cpp — the ticket's binary form and its base32 text. The binary form is
//   version (1) · id (32) · relay URL length (u16) · relay URL text · address count (u8) ·
//   per address: family (4 or 6) · address bytes · port (u16) · checksum (4)
// with integers big-endian. The checksum (the first bytes of SHA-256 over everything before it)
// is there because tickets are pasted and typed: a changed character in an address would
// otherwise decode to a plausible but wrong address.
#include "korvo_p2p/ticket.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace korvo_p2p {
namespace {

// Written as the first byte; parse_ticket refuses other values before it reads the fields behind
// it.
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kChecksumSize = 4;
// The index is the 5-bit value, so base32_value has to stay the exact inverse of this order.
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";

// to_ticket and parse_ticket must both pass the same range: everything from the version byte up
// to, but not including, the checksum.
std::array<std::uint8_t, kChecksumSize> checksum(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  std::array<std::uint8_t, kChecksumSize> out{};
  std::copy_n(digest.begin(), kChecksumSize, out.begin());
  return out;
}

std::string base32(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds the bit count up to whole characters: 1 byte gives (8 + 4) / 5 = 2, and 5 bytes give 44
  // / 5 = 8.
  out.reserve((bytes.size() * 8 + 4) / 5);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::uint8_t b : bytes) {
    // `acc` is never cleared. At most 4 bits are pending here, so only the low 12 matter after the
    // shift; older ones fall off the top or are masked out below.
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      out.push_back(kAlphabet[(acc >> bits) & 31]);
    }
  }
  // Fills the last character with zero bits on the right. The single byte 0xFF gives 31 ('7') and
  // leaves 111, which becomes 11100 = 28 ('4'), so the text is "74".
  if (bits > 0) out.push_back(kAlphabet[(acc << (5 - bits)) & 31]);
  return out;
}

// Gives 0 to 25 for letters and 26 to 31 for '2' to '7', or -1. Uppercase letters are refused, not
// folded.
int base32_value(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

// Decodes canonical unpadded base32: a length that no byte count gives, or leftover bits that
// are not zero, mean the text was cut or altered.
std::expected<std::vector<std::uint8_t>, Error> unbase32(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 5 / 8);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = base32_value(c);
    if (v < 0) return std::unexpected(Error::invalid("the ticket has a character outside base32"));
    acc = (acc << 5) | static_cast<std::uint32_t>(v);
    bits += 5;
    // One test is enough: at most 7 bits were pending, so there are never more than 12 and one
    // character completes at most one byte.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  const std::size_t rem = text.size() % 8;
  // With 1, 3 or 6 characters left over, the last one completes no byte. Three characters hold 15
  // bits, but the one byte in them needs only two characters.
  if (rem == 1 || rem == 3 || rem == 6) {
    return std::unexpected(Error::invalid("the ticket is truncated"));
  }
  // The encoder's fill bits must be zero, so a byte string has only one accepted text. "74"
  // decodes to 0xFF with 00 left; "75" would give the same byte but leaves 01 and is refused. With
  // no bits left the mask is 0 and the test passes.
  if ((acc & ((1u << bits) - 1)) != 0)
    return std::unexpected(Error::invalid("the ticket is corrupt"));
  return out;
}

// High byte first, matching Reader::u16: port 443 (0x01BB) becomes 01 BB.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// A cursor over the decoded body that refuses to read past its end.
class Reader {
 public:
  // Keeps a view and copies nothing, so the decoded bytes must outlive the reader and the spans it
  // hands out.
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::optional<std::span<const std::uint8_t>> take(std::size_t n) {
    // `pos_` never passes the size, so the subtraction cannot wrap. A refused read leaves the
    // cursor where it was.
    if (bytes_.size() - pos_ < n) return std::nullopt;
    auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::optional<std::uint8_t> u8() {
    auto b = take(1);
    if (!b) return std::nullopt;
    return (*b)[0];
  }
  std::optional<std::uint16_t> u16() {
    auto b = take(2);
    if (!b) return std::nullopt;
    return static_cast<std::uint16_t>((*b)[0] << 8 | (*b)[1]);
  }
  bool done() const { return pos_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string to_ticket(const EndpointAddr& addr) {
  std::vector<std::uint8_t> bin;
  bin.push_back(kVersion);
  bin.insert(bin.end(), addr.id.bytes().begin(), addr.id.bytes().end());
  // A missing relay is written as length 0 with no text; parse_ticket turns that length back into
  // an empty optional.
  const std::string relay = addr.relay ? addr.relay->text() : std::string();
  put_u16(bin, static_cast<std::uint16_t>(relay.size()));
  bin.insert(bin.end(), relay.begin(), relay.end());
  // Addresses past the limit are left out without an error, so the order of `direct` decides which
  // ones survive. parse_ticket refuses a larger count.
  const std::size_t count = std::min(addr.direct.size(), kMaxTicketAddresses);
  bin.push_back(static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const auto& ep = addr.direct[i];
    if (ep.address().is_v4()) {
      bin.push_back(4);
      const auto b = ep.address().to_v4().to_bytes();
      bin.insert(bin.end(), b.begin(), b.end());
    } else {
      bin.push_back(6);
      const auto b = ep.address().to_v6().to_bytes();
      bin.insert(bin.end(), b.begin(), b.end());
    }
    put_u16(bin, ep.port());
  }
  // Computed before anything more is appended, so it covers the fields and not itself.
  const auto sum = checksum(bin);
  bin.insert(bin.end(), sum.begin(), sum.end());
  return std::string(kTicketPrefix) + base32(bin);
}

std::expected<EndpointAddr, Error> parse_ticket(std::string_view ticket) {
  // Checked first, so an oversized text is refused before decoding allocates or hashes anything.
  if (ticket.size() > kMaxTicketSize) {
    return std::unexpected(
        Error::invalid(fmt::format("the ticket is longer than {} characters", kMaxTicketSize)));
  }
  if (!ticket.starts_with(kTicketPrefix)) {
    return std::unexpected(Error::invalid("a ticket begins with \"endpoint\""));
  }
  auto bin = unbase32(ticket.substr(kTicketPrefix.size()));
  if (!bin) return std::unexpected(bin.error());
  const auto truncated = [] { return std::unexpected(Error::invalid("the ticket is truncated")); };
  // Guarantees at least one body byte besides the checksum. The subtraction below relies on it,
  // and so does reading the version without testing for a missing value.
  if (bin->size() < 1 + kChecksumSize) return truncated();
  const std::span<const std::uint8_t> all(*bin);
  const auto body = all.first(all.size() - kChecksumSize);
  const auto sum = checksum(body);
  // Compared before any field is read, so an altered ticket is reported as corrupt instead of
  // failing on whichever field the change hit.
  if (!std::equal(sum.begin(), sum.end(), all.end() - kChecksumSize)) {
    return std::unexpected(Error::invalid("the ticket is corrupt"));
  }

  Reader r(body);
  const auto version = r.u8();
  if (*version != kVersion) {
    return std::unexpected(
        Error::invalid(fmt::format("the ticket has unknown version {}", *version)));
  }
  const auto id_bytes = r.take(EndpointId::kSize);
  if (!id_bytes) return truncated();
  EndpointId::Bytes raw{};
  std::copy(id_bytes->begin(), id_bytes->end(), raw.begin());
  EndpointAddr addr{EndpointId::from_bytes(raw), std::nullopt, {}};
  if (!addr.id.is_valid()) {
    return std::unexpected(Error::invalid("the ticket's endpoint id is not a valid key"));
  }

  const auto relay_len = r.u16();
  if (!relay_len) return truncated();
  const auto relay_bytes = r.take(*relay_len);
  if (!relay_bytes) return truncated();
  if (*relay_len > 0) {
    const std::string text(relay_bytes->begin(), relay_bytes->end());
    auto url = RelayUrl::parse(text);
    // The parsed URL must give back the very same text, so a spelling that RelayUrl would rewrite
    // is refused.
    if (!url || url->text() != text) {
      return std::unexpected(Error::invalid("the ticket's relay URL is invalid"));
    }
    addr.relay = std::move(*url);
  }

  const auto count = r.u8();
  if (!count) return truncated();
  if (*count > kMaxTicketAddresses) {
    return std::unexpected(Error::invalid("the ticket lists too many addresses"));
  }
  // The family byte sets how much to read next: an entry takes 1 + 4 + 2 = 7 bytes for IPv4 and 1
  // + 16 + 2 = 19 for IPv6. An unknown family has no known length, so the parse has to stop there.
  for (std::size_t i = 0; i < *count; ++i) {
    const auto family = r.u8();
    if (!family) return truncated();
    asio::ip::address ip;
    if (*family == 4) {
      const auto b = r.take(4);
      if (!b) return truncated();
      asio::ip::address_v4::bytes_type v4{};
      std::copy(b->begin(), b->end(), v4.begin());
      ip = asio::ip::address_v4(v4);
    } else if (*family == 6) {
      const auto b = r.take(16);
      if (!b) return truncated();
      asio::ip::address_v6::bytes_type v6{};
      std::copy(b->begin(), b->end(), v6.begin());
      ip = asio::ip::address_v6(v6);
    } else {
      return std::unexpected(Error::invalid("the ticket has an unknown address family"));
    }
    const auto port = r.u16();
    if (!port) return truncated();
    addr.direct.emplace_back(ip, *port);
  }
  // A matching checksum does not rule out extra bytes, since it covers whatever precedes it; the
  // fields must use up the body exactly.
  if (!r.done()) return std::unexpected(Error::invalid("the ticket has trailing bytes"));
  return addr;
}

}  // namespace korvo_p2p
