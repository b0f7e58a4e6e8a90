// korvo_p2p/relay_proto.cpp — encoding and bounded decoding of korvo-relay/1 frames and of the
// UDP probe. Every length is checked against its bound before bytes are copied.
#include "korvo_p2p/relay_proto.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>

#include <fmt/format.h>

#include "korvo_client/overloaded.h"

namespace korvo_p2p::relay_proto {
namespace {

// Probe and reply markers: a first byte with the QUIC fixed bit (0x40) clear, then "KRP".
constexpr std::uint8_t kProbeByte = 0x01;
// Differs from the probe's marker, so neither parser accepts the other's datagram.
constexpr std::uint8_t kProbeReplyByte = 0x02;
constexpr std::array<std::uint8_t, 3> kProbeMagic{'K', 'R', 'P'};
// Marker, magic and transaction id; a reply then carries the family, address and port.
constexpr std::size_t kReplyHeader = 1 + 3 + 8;
// The longest reply is the IPv6 one, 12 + 1 + 16 + 2 = 31 bytes, against a probe of 32. The build
// fails if a reply could ever outgrow the probe that asked for it.
static_assert(kReplyHeader + 1 + 16 + 2 <= kProbeSize);

// Big-endian, the order `get_u32` reads: 0x00010020 is written as 00 01 00 20.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The caller must have four readable bytes at `p`. Each byte is widened before its shift, because
// a plain byte promotes to a signed int, which a top byte of 0x80 or more would overflow.
std::uint32_t get_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

template <class Bytes>
void append(std::vector<std::uint8_t>& out, const Bytes& bytes) {
  out.insert(out.end(), std::begin(bytes), std::end(bytes));
}

// Writes the header with a placeholder length and returns where the body starts.
std::size_t begin_frame(std::vector<std::uint8_t>& out, FrameType type) {
  out.push_back(static_cast<std::uint8_t>(type));
  put_u32(out, 0);
  return out.size();
}

// Fills in the four length bytes just before `body_start`. That is an offset and not a pointer
// because appending the body may have moved the buffer, and `out` may already hold earlier frames.
// A Ping's 8-byte body gives 00 00 00 08.
void end_frame(std::vector<std::uint8_t>& out, std::size_t body_start) {
  const auto len = static_cast<std::uint32_t>(out.size() - body_start);
  std::uint8_t* p = out.data() + body_start - 4;
  p[0] = static_cast<std::uint8_t>(len >> 24);
  p[1] = static_cast<std::uint8_t>(len >> 16);
  p[2] = static_cast<std::uint8_t>(len >> 8);
  p[3] = static_cast<std::uint8_t>(len);
}

// Does not check the length: `body` must hold at least `EndpointId::kSize` bytes, which each
// branch of `decode` establishes before calling this.
EndpointId id_at(std::span<const std::uint8_t> body) {
  EndpointId::Bytes b{};
  std::copy_n(body.begin(), b.size(), b.begin());
  return EndpointId::from_bytes(b);
}

Error bad(std::string_view what) {
  return Error::invalid(fmt::format("bad relay frame: {}", what));
}

}  // namespace

// There is no catch-all handler, so a new alternative in `Frame` does not compile until it is
// encoded here; `decode` needs its own case as well.
void encode_to(const Frame& frame, std::vector<std::uint8_t>& out) {
  std::visit(korvo_client::Overloaded{
                 [&](const Challenge& f) {
                   const auto s = begin_frame(out, FrameType::Challenge);
                   append(out, f.nonce);
                   end_frame(out, s);
                 },
                 [&](const Auth& f) {
                   // The asserts here vanish under NDEBUG. A frame past its bound would then be
                   // written whole and refused by the receiver's `decode`.
                   assert(!f.secret || f.secret->size() <= kMaxSecret);
                   const auto s = begin_frame(out, FrameType::Auth);
                   append(out, f.id.bytes());
                   append(out, f.signature);
                   // The flag keeps "no secret" apart from an empty one: 0 and no more bytes for
                   // the first, 1 and no more bytes for the second.
                   out.push_back(f.secret ? 1 : 0);
                   if (f.secret) append(out, *f.secret);
                   end_frame(out, s);
                 },
                 [&](const Welcome&) { end_frame(out, begin_frame(out, FrameType::Welcome)); },
                 [&](const Refused& f) {
                   assert(f.reason.size() <= kMaxReason);
                   const auto s = begin_frame(out, FrameType::Refused);
                   append(out, f.reason);
                   end_frame(out, s);
                 },
                 [&](const Send& f) {
                   assert(f.datagram.size() <= kMaxDatagram);
                   const auto s = begin_frame(out, FrameType::Send);
                   append(out, f.destination.bytes());
                   append(out, f.datagram);
                   end_frame(out, s);
                 },
                 [&](const Recv& f) {
                   assert(f.datagram.size() <= kMaxDatagram);
                   const auto s = begin_frame(out, FrameType::Recv);
                   append(out, f.source.bytes());
                   append(out, f.datagram);
                   end_frame(out, s);
                 },
                 [&](const Gone& f) {
                   const auto s = begin_frame(out, FrameType::Gone);
                   append(out, f.id.bytes());
                   end_frame(out, s);
                 },
                 [&](const Ping& f) {
                   const auto s = begin_frame(out, FrameType::Ping);
                   append(out, f.data);
                   end_frame(out, s);
                 },
                 [&](const Pong& f) {
                   const auto s = begin_frame(out, FrameType::Pong);
                   append(out, f.data);
                   end_frame(out, s);
                 },
                 [&](const Lookup& f) {
                   const auto s = begin_frame(out, FrameType::Lookup);
                   append(out, f.id.bytes());
                   end_frame(out, s);
                 },
                 [&](const Found& f) {
                   const auto s = begin_frame(out, FrameType::Found);
                   append(out, f.id.bytes());
                   out.push_back(f.present ? 1 : 0);
                   end_frame(out, s);
                 },
             },
             frame);
}

std::vector<std::uint8_t> encode(const Frame& frame) {
  std::vector<std::uint8_t> out;
  encode_to(frame, out);
  return out;
}

// Strict on purpose: leftover bytes and flags other than 0 or 1 are refused, so each accepted body
// has a single encoding. The fuzzer relies on this when it re-encodes a frame and compares the
// bytes.
std::expected<Frame, Error> decode(std::uint8_t type, std::span<const std::uint8_t> body) {
  constexpr std::size_t kId = EndpointId::kSize;
  switch (static_cast<FrameType>(type)) {
    case FrameType::Challenge: {
      if (body.size() != kNonceSize) return std::unexpected(bad("challenge is not 32 bytes"));
      Challenge f;
      std::copy(body.begin(), body.end(), f.nonce.begin());
      return f;
    }
    case FrameType::Auth: {
      // Id, signature and the secret flag. The flag is the last of these bytes, hence the index
      // `kFixed - 1` below.
      constexpr std::size_t kFixed = kId + std::tuple_size_v<Signature> + 1;
      if (body.size() < kFixed) return std::unexpected(bad("auth is too short"));
      Auth f;
      f.id = id_at(body);
      std::copy_n(body.begin() + kId, f.signature.size(), f.signature.begin());
      const std::uint8_t flag = body[kFixed - 1];
      const auto rest = body.subspan(kFixed);
      if (flag > 1 || (flag == 0 && !rest.empty())) {
        return std::unexpected(bad("auth has a bad secret field"));
      }
      // Checked before the secret is copied, so an overlong one costs no allocation.
      if (rest.size() > kMaxSecret) return std::unexpected(bad("auth secret is too long"));
      if (flag == 1) f.secret.emplace(rest.begin(), rest.end());
      return f;
    }
    case FrameType::Welcome:
      if (!body.empty()) return std::unexpected(bad("welcome has a body"));
      return Welcome{};
    case FrameType::Refused:
      if (body.size() > kMaxReason) return std::unexpected(bad("refusal reason is too long"));
      return Refused{std::string(body.begin(), body.end())};
    case FrameType::Send:
    case FrameType::Recv: {
      // This check must come first: the sizes are unsigned, so the subtraction on the next line
      // would wrap for a shorter body. A body of exactly `kId` bytes is an empty datagram and is
      // accepted.
      if (body.size() < kId) return std::unexpected(bad("datagram frame is too short"));
      if (body.size() - kId > kMaxDatagram) return std::unexpected(bad("datagram is too long"));
      std::vector<std::uint8_t> datagram(body.begin() + kId, body.end());
      if (static_cast<FrameType>(type) == FrameType::Send) {
        return Send{id_at(body), std::move(datagram)};
      }
      return Recv{id_at(body), std::move(datagram)};
    }
    case FrameType::Gone:
    case FrameType::Lookup:
      if (body.size() != kId) return std::unexpected(bad("id frame is not 32 bytes"));
      if (static_cast<FrameType>(type) == FrameType::Gone) return Gone{id_at(body)};
      return Lookup{id_at(body)};
    case FrameType::Ping:
    case FrameType::Pong: {
      if (body.size() != kPingSize) return std::unexpected(bad("ping is not 8 bytes"));
      PingData data{};
      std::copy(body.begin(), body.end(), data.begin());
      if (static_cast<FrameType>(type) == FrameType::Ping) return Ping{data};
      return Pong{data};
    }
    case FrameType::Found:
      // The size test comes first so that `body[kId]` is read only when that byte exists.
      if (body.size() != kId + 1 || body[kId] > 1) {
        return std::unexpected(bad("found is malformed"));
      }
      return Found{id_at(body), body[kId] == 1};
  }
  // Reached by any type byte without a case, such as 0 or 12. The enum has a fixed underlying
  // type, so casting such a byte to it is well defined.
  return std::unexpected(Error::invalid(fmt::format("bad relay frame: unknown type {}", type)));
}

// Writes the same bytes as `encode_to` does for a Send or Recv, but from a span, so no `Frame`
// owning a copy of the datagram is built. `datagram` must not point into `out`, whose storage may
// move as it grows.
void append_datagram_frame(std::vector<std::uint8_t>& out, FrameType type, const EndpointId& peer,
                           std::span<const std::uint8_t> datagram) {
  assert(datagram.size() <= kMaxDatagram);
  const auto s = begin_frame(out, type);
  append(out, peer.bytes());
  out.insert(out.end(), datagram.begin(), datagram.end());
  end_frame(out, s);
}

// The fixed text in front ties the signature to this login, so it does not fit a message of
// another kind. With the 18-byte context and a 32-byte nonce the result is 50 bytes. Signer and
// verifier must build it identically.
std::vector<std::uint8_t> auth_message(const Nonce& nonce) {
  std::vector<std::uint8_t> msg(kAuthContext.begin(), kAuthContext.end());
  msg.insert(msg.end(), nonce.begin(), nonce.end());
  return msg;
}

void FrameReader::compact() {
  // Drop what was consumed before growing, so the buffer stays near one frame's size.
  if (pos_ == 0) return;
  // memmove because the two ranges may overlap. With `pos_` 10 and `end_` 50, 40 bytes move to the
  // front, `end_` becomes 40 and `pos_` 0. Throughout, `pos_` <= `end_` <= `buf_.size()`.
  std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
}

// Compacting first reuses consumed space before the buffer grows. With 100 bytes of storage,
// `end_` at 90 and `n` 50, it grows to 140. Both steps can move bytes, which is why an earlier
// `RawFrame` body stops being valid here. The storage never shrinks.
std::span<std::uint8_t> FrameReader::prepare(std::size_t n) {
  compact();
  if (buf_.size() - end_ < n) buf_.resize(end_ + n);
  return std::span(buf_.data() + end_, n);
}

// Clamped to the spare room, so `end_` cannot pass the storage even if `n` is more than was
// prepared.
void FrameReader::commit(std::size_t n) { end_ += std::min(n, buf_.size() - end_); }

void FrameReader::feed(std::span<const std::uint8_t> bytes) {
  auto room = prepare(bytes.size());
  std::copy(bytes.begin(), bytes.end(), room.begin());
  commit(bytes.size());
}

// Gives nothing, without consuming any bytes, until the whole frame is there. A length past the
// bound also leaves `pos_` alone, so every later call returns the same error.
std::expected<std::optional<RawFrame>, Error> FrameReader::next_raw() {
  const std::size_t avail = end_ - pos_;
  if (avail < kHeaderSize) return std::nullopt;
  const std::uint8_t* p = buf_.data() + pos_;
  const std::uint32_t len = get_u32(p + 1);
  // Tested before the wait for the body; otherwise the caller would keep buffering towards a
  // length that can never be accepted.
  if (len > kMaxBody) return std::unexpected(bad("frame is too long"));
  // For an 8-byte body, 12 bytes on hand leave 7 after the header, so it waits; with 13 the frame
  // is complete and `pos_` moves on by 13.
  if (avail - kHeaderSize < len) return std::nullopt;
  RawFrame raw{p[0], std::span<const std::uint8_t>(p + kHeaderSize, len)};
  // Only the position moves; the bytes stay in place for `raw.body` until the next `prepare`
  // compacts them.
  pos_ += kHeaderSize + len;
  return raw;
}

// The decoded frame owns copies of its bytes, so unlike a `RawFrame` it outlives the next `feed`.
// A frame that `decode` refuses has already been consumed, so the next call goes on to the one
// after it.
std::expected<std::optional<Frame>, Error> FrameReader::next() {
  auto raw = next_raw();
  if (!raw) return std::unexpected(raw.error());
  if (!*raw) return std::nullopt;
  auto frame = decode((*raw)->type, (*raw)->body);
  if (!frame) return std::unexpected(frame.error());
  return std::optional<Frame>(std::move(*frame));
}

namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // from 0x80 up would give where char is signed.
    const auto la = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
    const auto lb = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
    if (la != lb) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether a comma-separated header value lists `token` (case-insensitively).
bool has_token(std::string_view value, std::string_view token) {
  // For "keep-alive, Upgrade" the first pass compares "keep-alive" and the second "Upgrade", its
  // leading space trimmed. Whole items are compared, so "upgrade-x" does not match "upgrade".
  // Without a comma, `substr` takes all that is left.
  while (!value.empty()) {
    const auto comma = value.find(',');
    if (iequals(trim(value.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

struct Head {
  // A view into the text given to `split_head`, which must outlive this struct.
  std::string_view first_line;
  bool upgrade = false;     // Upgrade lists korvo-relay/1
  bool connection = false;  // Connection lists upgrade
};

// Walks the head line by line without copying. The flags are only ever set, so a header repeated
// over several lines counts if any of them lists the token.
Head split_head(std::string_view head) {
  Head out;
  auto eol = head.find("\r\n");
  out.first_line = head.substr(0, eol);
  // Each pass drops the previous line with its two-byte ending. The last pass handles what follows
  // the final CRLF; it and the blank line have no colon and are skipped.
  while (eol != std::string_view::npos) {
    head.remove_prefix(eol + 2);
    eol = head.find("\r\n");
    const auto line = head.substr(0, eol);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const auto name = trim(line.substr(0, colon));
    const auto value = line.substr(colon + 1);
    if (iequals(name, "upgrade") && has_token(value, kProtocol)) out.upgrade = true;
    if (iequals(name, "connection") && has_token(value, "upgrade")) out.connection = true;
  }
  return out;
}

}  // namespace

// These are the method, path, version and two headers that `check_upgrade_request` demands for a
// 101.
std::string upgrade_request(std::string_view host) {
  return fmt::format("GET {} HTTP/1.1\r\nHost: {}\r\nConnection: Upgrade\r\nUpgrade: {}\r\n\r\n",
                     kPath, host, kProtocol);
}

// The order decides which status wins: a malformed line or wrong version is 400 whatever else is
// wrong, then the method, the path and last the headers. A POST to an unknown path gets 405, not
// 404.
int check_upgrade_request(std::string_view head) {
  const Head h = split_head(head);
  const auto sp1 = h.first_line.find(' ');
  const auto sp2 = h.first_line.rfind(' ');
  // With no space, or just one, there are no three parts. Refusing here also keeps `sp2 - sp1 - 1`
  // below from wrapping. A target containing spaces is kept whole and then fails the path
  // comparison.
  if (sp1 == std::string_view::npos || sp2 == sp1) return 400;
  const auto method = h.first_line.substr(0, sp1);
  const auto target = h.first_line.substr(sp1 + 1, sp2 - sp1 - 1);
  const auto version = h.first_line.substr(sp2 + 1);
  if (version != "HTTP/1.1") return 400;
  if (method != "GET") return 405;
  if (target != kPath) return 404;
  if (!h.upgrade || !h.connection) return 426;
  return 101;
}

std::string upgrade_response(int status) {
  switch (status) {
    case 101:
      return fmt::format(
          "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nUpgrade: {}\r\n\r\n",
          kProtocol);
    case 404:
      return "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    case 405:
      return "HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    case 426:
      // An HTTP 426 has to name the protocol it wants, so this refusal carries an Upgrade header.
      return fmt::format(
          "HTTP/1.1 426 Upgrade Required\r\nConnection: close\r\nUpgrade: {}\r\n"
          "Content-Length: 0\r\n\r\n",
          kProtocol);
    // Any status without a case of its own goes out as a 400.
    default:
      return "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  }
}

std::expected<void, Error> check_upgrade_response(std::string_view head) {
  const Head h = split_head(head);
  // The text after 101 may be anything, but a 101 whose Upgrade header does not list our protocol
  // is refused as well.
  if (h.first_line.starts_with("HTTP/1.1 101") && h.upgrade) return {};
  // The status line is the peer's text: keep printable ASCII only, and not much of it.
  std::string line;
  // Both comparisons are needed: bytes from 0x80 up are negative where char is signed and fail the
  // first, and exceed 0x7f where it is unsigned and fail the second.
  for (char c : h.first_line.substr(0, 80)) line.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  return std::unexpected(
      Error::invalid(fmt::format("the relay refused the upgrade: \"{}\"", line)));
}

// Marker, magic and id take 1 + 3 + 8 = 12 bytes, and 20 zero bytes pad them to 32. `parse_probe`
// checks the total size but not the padding's content.
std::vector<std::uint8_t> encode_probe(const TransactionId& tx) {
  std::vector<std::uint8_t> out{kProbeByte};
  append(out, kProbeMagic);
  append(out, tx);
  out.resize(kProbeSize, 0);
  return out;
}

std::optional<TransactionId> parse_probe(std::span<const std::uint8_t> datagram) {
  // The size is tested first, so the reads after it stay in range, even for an empty datagram.
  if (datagram.size() != kProbeSize || datagram[0] != kProbeByte ||
      !std::equal(kProbeMagic.begin(), kProbeMagic.end(), datagram.begin() + 1)) {
    return std::nullopt;
  }
  TransactionId tx{};
  std::copy_n(datagram.begin() + 4, tx.size(), tx.begin());
  return tx;
}

// Not padded: 12 + 1 + 4 + 2 = 19 bytes for IPv4 and 31 for IPv6. `parse_probe_reply` relies on
// these exact sizes.
std::vector<std::uint8_t> encode_probe_reply(const ProbeReply& reply) {
  std::vector<std::uint8_t> out{kProbeReplyByte};
  append(out, kProbeMagic);
  append(out, reply.tx);
  const auto addr = reply.observed.address();
  if (addr.is_v4()) {
    out.push_back(4);
    append(out, addr.to_v4().to_bytes());
  } else {
    out.push_back(6);
    append(out, addr.to_v6().to_bytes());
  }
  // High byte first: port 3340 is 0x0D0C and goes out as 0D 0C.
  out.push_back(static_cast<std::uint8_t>(reply.observed.port() >> 8));
  out.push_back(static_cast<std::uint8_t>(reply.observed.port()));
  return out;
}

std::expected<ProbeReply, Error> parse_probe_reply(std::span<const std::uint8_t> d) {
  const auto refuse = [] { return std::unexpected(Error::invalid("bad relay probe reply")); };
  // At least 13 bytes, so that the family byte exists before it is read below.
  if (d.size() < kReplyHeader + 1 || d[0] != kProbeReplyByte ||
      !std::equal(kProbeMagic.begin(), kProbeMagic.end(), d.begin() + 1)) {
    return refuse();
  }
  ProbeReply reply;
  std::copy_n(d.begin() + 4, reply.tx.size(), reply.tx.begin());
  const std::uint8_t family = d[kReplyHeader];
  const auto rest = d.subspan(kReplyHeader + 1);
  asio::ip::address addr;
  // The family and the exact remaining length must agree: 6 bytes for IPv4, 18 for IPv6. A
  // truncated reply, or one with trailing bytes, is refused.
  if (family == 4 && rest.size() == 4 + 2) {
    asio::ip::address_v4::bytes_type b{};
    std::copy_n(rest.begin(), 4, b.begin());
    addr = asio::ip::address_v4(b);
  } else if (family == 6 && rest.size() == 16 + 2) {
    asio::ip::address_v6::bytes_type b{};
    std::copy_n(rest.begin(), 16, b.begin());
    addr = asio::ip::address_v6(b);
  } else {
    return refuse();
  }
  // `rest` has 6 or 18 bytes by now, so its last two exist. The bytes 0D 0C give 0x0D << 8 | 0x0C
  // = 3340.
  const auto port = static_cast<std::uint16_t>(rest[rest.size() - 2] << 8 | rest.back());
  reply.observed = asio::ip::udp::endpoint(addr, port);
  return reply;
}

}  // namespace korvo_p2p::relay_proto
