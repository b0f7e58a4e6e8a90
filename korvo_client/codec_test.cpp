// Tests of encoding the client's and the daemon's messages: the daemon's exact bytes. Every
// variant's round trip is in codec_round_trip_test.cpp, decoding's own cases in
// codec_decode_test.cpp.
#include "korvo_client/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvo_client::codec {
namespace {

namespace cm = client_message;
namespace sm = server_message;
using Bytes = std::vector<std::uint8_t>;

Bytes encoded(const ClientMessage& msg) {
  Bytes out;
  encode(msg, out);
  return out;
}

// The version goes straight through to encode; a test that leaves it out gets the bytes for
// kProtocolVersion.
Bytes encoded(const ServerMessage& msg, std::uint32_t version = kProtocolVersion) {
  Bytes out;
  encode(msg, out, version);
  return out;
}

// Each row pins the bytes in both directions. Numbers come in two widths: 159 is the single byte
// 0x9F, while 300 (0x012C) is the marker 0xFB followed by 0x2C 0x01, low byte first.
TEST(ClientMessageEncoding, MatchesTheDaemonsBytes) {
  const struct {
    std::string_view name;
    ClientMessage msg;
    Bytes bytes;
  } kCases[] = {
      {"hello 159x43", cm::Hello{20, 159, 43}, {0x00, 0x14, 0x9F, 0x2B}},
      {"hello 300x60", cm::Hello{20, 300, 60}, {0x00, 0x14, 0xFB, 0x2C, 0x01, 0x3C}},
      {"key a", cm::Key{{.code = KeyCode::character(U'a')}}, {0x01, 0x0F, 0x61, 0x00, 0x00, 0x00}},
      {"paste hi", cm::Paste{"hi"}, {0x03, 0x02, 0x68, 0x69}},
      {"colours absent", cm::TerminalColors{}, {0x0C, 0x00}},
      {"dock request", cm::DockRequest{}, {0x07, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00}},
      {"mouse left down",
       cm::Mouse{{.kind = {MouseKind::Kind::Down, MouseButton::Left}, .column = 10, .row = 0}},
       {0x02, 0x00, 0x00, 0x0A, 0x00, 0x00}},
      {"peek preview", cm::PeekMode{PeekKind::Preview}, {0x06, 0x01}},
      {"empty focus target", cm::FocusTarget{""}, {0x09, 0x00}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encoded(c.msg), c.bytes);
    // Decodes the row's literal bytes rather than encode's output, so a mistake made alike in both
    // directions still shows.
    auto back = decode_client(c.bytes);
    // Stops here on a failed decode, because the next line dereferences the result.
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, c.msg);
  }
}

TEST(ServerMessageEncoding, WelcomeCarriesAnOptionalRefusal) {
  // After the tag and the version 20 (0x14) comes a presence byte: 0x00 ends the message, 0x01 is
  // followed by the length 2 and the two letters.
  EXPECT_EQ(encoded(sm::Welcome{20, std::nullopt}), (Bytes{0x00, 0x14, 0x00}));
  EXPECT_EQ(encoded(sm::Welcome{20, "no"}), (Bytes{0x00, 0x14, 0x01, 0x02, 'n', 'o'}));
  auto refused = decode_server(Bytes{0x00, 0x14, 0x01, 0x02, 'n', 'o'});
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(std::get<sm::Welcome>(*refused).error, "no");
}

TEST(ServerMessageEncoding, ListOf300StartsWithItsWideLength) {
  const Bytes bytes = encoded(sm::Workspaces{std::vector<ShellWorkspace>(300)});
  // The iterator begin() + 4 needs at least four bytes, so a shorter result must end the test
  // here.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x0D, 0xFB, 0x2C, 0x01}));
}

}  // namespace
}  // namespace korvo_client::codec
