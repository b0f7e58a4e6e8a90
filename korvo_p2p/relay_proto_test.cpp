// Tests of the korvo-relay/1 frame codec and the UDP probe.
#include "korvo_p2p/relay_proto.h"

#include <gtest/gtest.h>

namespace korvo_p2p::relay_proto {
namespace {

// Encodes a sample of each frame kind, feeds the bytes back through FrameReader and compares the
// result with the samples, then checks that malformed bodies, an overlong header and foreign
// datagrams are turned down with the expected errors. The sample list is built twice in the
// round-trip test, once to encode and once to compare, which works because its random id is static
// and so the same on both calls. The malformed cases go straight to decode without a header, while
// the header case goes through the reader alone.
std::vector<Frame> every_kind() {
  static const auto id = SecretKey::generate().public_id();
  Nonce nonce{};
  nonce[0] = 7;
  Signature sig{};
  sig[63] = 9;
  return {
      Challenge{nonce},
      Auth{id, sig, std::nullopt},
      Auth{id, sig, std::string("s3cret")},
      Auth{id, sig, std::string()},
      Welcome{},
      Refused{"wrong relay secret"},
      Send{id, {1, 2, 3}},
      Send{id, {}},
      Recv{id, std::vector<std::uint8_t>(kMaxDatagram, 0xab)},
      Gone{id},
      Ping{{1, 2, 3, 4, 5, 6, 7, 8}},
      Pong{{8, 7, 6, 5, 4, 3, 2, 1}},
      Lookup{id},
      Found{id, true},
      Found{id, false},
  };
}

TEST(RelayFrames, EveryKindRoundTripsThroughTheReaderInOneOrManyPieces) {
  std::vector<std::uint8_t> stream;
  for (const auto& f : every_kind()) encode_to(f, stream);

  // The whole stream at once makes one feed carry many frames; single bytes split each header and
  // body at every possible point. The last piece may be shorter, hence the min.
  for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{4099}}) {
    SCOPED_TRACE(piece);
    FrameReader reader;
    std::vector<Frame> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
      // A fed piece may complete several frames or none, so the reader is drained until it returns
      // an empty optional, which means it needs more bytes. An error is a separate outcome and
      // ends the test.
      while (true) {
        auto f = reader.next();
        ASSERT_TRUE(f.has_value()) << f.error().message();
        if (!*f) break;
        got.push_back(std::move(**f));
      }
    }
    EXPECT_EQ(got, every_kind());
  }
}

TEST(RelayFrames, HeaderIsTypeThenBigEndianLength) {
  const auto bytes = encode(Ping{{1, 2, 3, 4, 5, 6, 7, 8}});
  // The first 8 is the Ping type and the next four bytes, 0 0 0 8, are the length. That length
  // counts the body alone, without the five header bytes.
  const std::vector<std::uint8_t> want{8, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(bytes, want);
}

TEST(RelayFrames, MalformedBodiesAreRefused) {
  const std::vector<std::uint8_t> id(32, 1);
  // Takes head by value, so auth_fixed and id stay unchanged and can be used in several cases.
  auto with = [&](std::vector<std::uint8_t> head, std::vector<std::uint8_t> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // An id and a signature without the flag byte that tells whether a secret follows. At 96 bytes
  // it is itself the "too short" case; the others append a flag of 2, or a flag of 0 with a stray
  // byte behind it.
  std::vector<std::uint8_t> auth_fixed(32 + 64, 0);
  const struct {
    FrameType type;
    std::vector<std::uint8_t> body;
    std::string_view reason;
  } kCases[] = {
      {FrameType::Challenge, std::vector<std::uint8_t>(31),
       "bad relay frame: challenge is not 32 bytes"},
      {FrameType::Auth, auth_fixed, "bad relay frame: auth is too short"},
      {FrameType::Auth, with(auth_fixed, {2}), "bad relay frame: auth has a bad secret field"},
      {FrameType::Auth, with(auth_fixed, {0, 'x'}), "bad relay frame: auth has a bad secret field"},
      {FrameType::Auth, with(auth_fixed, with({1}, std::vector<std::uint8_t>(kMaxSecret + 1, 'x'))),
       "bad relay frame: auth secret is too long"},
      {FrameType::Welcome, {0}, "bad relay frame: welcome has a body"},
      {FrameType::Refused, std::vector<std::uint8_t>(kMaxReason + 1, 'x'),
       "bad relay frame: refusal reason is too long"},
      {FrameType::Send, std::vector<std::uint8_t>(31),
       "bad relay frame: datagram frame is too short"},
      {FrameType::Recv, std::vector<std::uint8_t>(32 + kMaxDatagram + 1),
       "bad relay frame: datagram is too long"},
      {FrameType::Gone, std::vector<std::uint8_t>(33), "bad relay frame: id frame is not 32 bytes"},
      {FrameType::Lookup, {}, "bad relay frame: id frame is not 32 bytes"},
      {FrameType::Ping, std::vector<std::uint8_t>(9), "bad relay frame: ping is not 8 bytes"},
      {FrameType::Found, id, "bad relay frame: found is malformed"},
      {FrameType::Found, with(id, {2}), "bad relay frame: found is malformed"},
      {static_cast<FrameType>(0), {}, "bad relay frame: unknown type 0"},
      {static_cast<FrameType>(200), {}, "bad relay frame: unknown type 200"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reason);
    const auto f = decode(static_cast<std::uint8_t>(c.type), c.body);
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().message(), c.reason);
  }
}

TEST(RelayFrames, AnOverlongHeaderIsRefusedBeforeItsBodyArrives) {
  FrameReader reader;
  // The smallest length the reader has to refuse.
  const std::uint32_t len = kMaxBody + 1;
  const std::vector<std::uint8_t> header{
      5, static_cast<std::uint8_t>(len >> 24), static_cast<std::uint8_t>(len >> 16),
      static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)};
  reader.feed(header);
  // For a header that is merely waiting for its body, this would be an empty optional and not an
  // error.
  const auto f = reader.next_raw();
  ASSERT_FALSE(f.has_value());
  EXPECT_EQ(f.error().message(), "bad relay frame: frame is too long");
}

TEST(RelayProbe, RoundTripsAndRefusesOtherDatagrams) {
  const TransactionId tx{1, 2, 3, 4, 5, 6, 7, 8};
  const auto probe = encode_probe(tx);
  EXPECT_EQ(probe.size(), kProbeSize);
  EXPECT_EQ(parse_probe(probe), tx);
  EXPECT_EQ(probe[0] & 0x40, 0);  // never mistaken for QUIC

  for (const char* ip : {"127.0.0.1", "::1"}) {
    const ProbeReply reply{tx, asio::ip::udp::endpoint(asio::ip::make_address(ip), 40000)};
    const auto bytes = encode_probe_reply(reply);
    EXPECT_EQ(bytes[0] & 0x40, 0);
    EXPECT_EQ(parse_probe_reply(bytes), reply);
    EXPECT_FALSE(parse_probe(bytes).has_value());
    // A reply that lost its last byte must fail to parse instead of giving a wrong address.
    auto cut = bytes;
    cut.pop_back();
    EXPECT_FALSE(parse_probe_reply(cut).has_value());
  }
  // The right size alone is not enough: these bytes have the 0x40 bit set, which a probe's first
  // byte has clear.
  EXPECT_FALSE(parse_probe(std::vector<std::uint8_t>(kProbeSize, 0x41)).has_value());
  EXPECT_FALSE(parse_probe_reply(probe).has_value());
}

}  // namespace
}  // namespace korvo_p2p::relay_proto
