// Tests of decoding the daemon's and the client's messages: what the protocol version changes,
// and the malformed bytes that are refused with their error.
#include "korvo_client/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "korvo_client/wire.h"

namespace korvo_client::codec {
namespace {

namespace sm = server_message;
namespace frame = korvo_protocol::frame;
using Bytes = std::vector<std::uint8_t>;

TEST(ServerMessageDecoding, VersionDecidesHowTheSameFrameBytesRead) {
  // width 1, height 1, one cell "x", then: cursor absent, visible true, and three bytes that
  // version 18 leaves as trailing. Version 20 reads the 00 as an empty hyperlink list.
  const Bytes bytes{0x02, 0x01, 0x01, 0x01, 0x01, 'x',  0x00,
                    0x00, 0x00, 0x00, 0x01, 0x05, 0x06, 0x01};
  auto v18 = decode_server(bytes, 18);
  auto v20 = decode_server(bytes, 20);
  auto untold = decode_server(bytes);
  ASSERT_TRUE(v18.has_value() && v20.has_value() && untold.has_value());
  const auto& old_form = std::get<sm::FrameData>(*v18).frame;
  const auto& new_form = std::get<sm::FrameData>(*v20).frame;
  EXPECT_EQ(old_form.cursor, std::nullopt);
  EXPECT_TRUE(old_form.cursor_visible);
  EXPECT_EQ(new_form.cursor, (frame::Cursor{5, 6}));
  EXPECT_TRUE(new_form.hyperlinks.empty());
  EXPECT_EQ(old_form.cells, new_form.cells);
  EXPECT_EQ(*untold, *v20);
}

TEST(ServerMessageDecoding, ExtraBytesAfterTheMessageAreIgnored) {
  auto msg = decode_server(Bytes{0x04, 0x02, 'h', 'i', 0xFF, 0xFF, 0x00});
  ASSERT_TRUE(msg.has_value());
  EXPECT_EQ(*msg, ServerMessage(sm::Notice{"hi"}));
}

TEST(ServerMessageDecoding, MalformedMessagesAreRefusedWhole) {
  const auto with_length = [](Bytes prefix, std::uint64_t n) {
    std::vector<std::uint8_t> out = prefix;
    wire::Writer(out).length(n);
    return out;
  };
  const struct {
    std::string_view name;
    Bytes bytes;
    DecodeError error;
    std::string_view text;  // part of the message
  } kCases[] = {
      {"index 21", {0x15}, DecodeError(VariantOutOfRange{21, 21}), "variant index 0 <= i < 21"},
      {"wide index",
       {0xFC, 0xFF, 0xFF, 0xFF, 0xFF},
       DecodeError(VariantOutOfRange{~0u, 21}),
       "integer `4294967295`"},
      {"empty payload", {}, DecodeError(UnexpectedEnd{1}), "1 more bytes needed"},
      {"ready with boolean 2",
       {0x0B, 0x02},
       DecodeError(InvalidBool{2}),
       "invalid boolean value 2"},
      {"welcome with tag 2", {0x00, 0x14, 0x02}, DecodeError(InvalidOptionTag{2}), "tag 2"},
      {"frame width FC",
       {0x02, 0xFC, 0x05, 0x00, 0x00, 0x00},
       DecodeError(IntegerTooWide{2, 4}),
       "too wide"},
      {"frame width FF", {0x02, 0xFF}, DecodeError(ReservedMarker{2}), "reserved"},
      {"notice cut short", {0x04, 0x05, 'a'}, DecodeError(UnexpectedEnd{4}), "4 more bytes"},
      {"notice not UTF-8", {0x04, 0x01, 0xC0}, DecodeError(InvalidUtf8{}), "UTF-8"},
      {"sound cue 2",
       {0x05, 0x02, 0x00},
       DecodeError(VariantOutOfRange{2, 2}),
       "variant index 0 <= i < 2"},
      {"sound style 3",
       {0x05, 0x00, 0x03},
       DecodeError(VariantOutOfRange{3, 3}),
       "variant index 0 <= i < 3"},
      {"files side 2",
       {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02},
       DecodeError(VariantOutOfRange{2, 2}),
       "variant index 0 <= i < 2"},
      {"notice past the budget", with_length({0x04}, wire::kDecodeBudget - 8 + 1),
       DecodeError(LimitExceeded{}), "67108864"},
      {"4 billion cells", with_length({0x02, 0x01, 0x01}, 1ull << 32),
       DecodeError(UnexpectedEnd{1}), "unexpected end"},
      {"4 billion cells, some present",
       [&] {
         Bytes b = with_length({0x10, 0x00, 0xFB, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF}, 1ull << 32);
         for (int i = 0; i < 1000; ++i) b.insert(b.end(), {0x01, 'x', 0x00, 0x00, 0x00});
         return b;
       }(),
       DecodeError(UnexpectedEnd{1}), "unexpected end"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto msg = decode_server(c.bytes);
    ASSERT_FALSE(msg.has_value());
    EXPECT_EQ(msg.error(), c.error) << msg.error().debug();
    EXPECT_NE(msg.error().message().find(c.text), std::string::npos) << msg.error().message();
  }
}

TEST(ClientMessageDecoding, RefusesWhatTheDaemonWouldRefuse) {
  const struct {
    std::string_view name;
    Bytes bytes;
    DecodeError error;
  } kCases[] = {
      {"index 18", {0x12}, DecodeError(VariantOutOfRange{18, 18})},
      {"key code 27", {0x01, 0x1B}, DecodeError(VariantOutOfRange{27, 27})},
      {"key sub-kind 13 of 13", {0x01, 0x19, 0x0D}, DecodeError(VariantOutOfRange{13, 13})},
      {"key char not UTF-8", {0x01, 0x0F, 0xFF}, DecodeError(InvalidUtf8{})},
      {"key kind 3", {0x01, 0x00, 0x00, 0x03}, DecodeError(VariantOutOfRange{3, 3})},
      {"mouse button 3", {0x02, 0x01, 0x03}, DecodeError(VariantOutOfRange{3, 3})},
      {"mouse kind 8", {0x02, 0x08}, DecodeError(VariantOutOfRange{8, 8})},
      {"peek kind 3", {0x06, 0x03}, DecodeError(VariantOutOfRange{3, 3})},
      {"colours cut short", {0x0C, 0x01, 0x01, 0x02}, DecodeError(UnexpectedEnd{1})},
      {"hello columns FC",
       {0x00, 0x14, 0xFC, 0x01, 0x00, 0x00, 0x00},
       DecodeError(IntegerTooWide{2, 4})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto msg = decode_client(c.bytes);
    ASSERT_FALSE(msg.has_value());
    EXPECT_EQ(msg.error(), c.error) << msg.error().debug();
  }
}

}  // namespace
}  // namespace korvo_client::codec
