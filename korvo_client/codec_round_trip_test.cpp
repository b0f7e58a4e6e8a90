// Tests of every client and daemon message variant's round trip through encoding and decoding,
// under both protocol versions. The daemon's exact bytes are in codec_test.cpp.
#include "korvo_client/codec.h"
#include "korvo_client/codec_sample_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace korvo_client::codec {
namespace {

namespace sm = server_message;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const ClientMessage& msg) {
  Bytes out;
  encode(msg, out);
  return out;
}

Bytes bytes_of(const ServerMessage& msg, std::uint32_t version = kProtocolVersion) {
  Bytes out;
  encode(msg, out, version);
  return out;
}

TEST(ClientMessageEncoding, EveryVariantRoundTrips) {
  std::set<std::size_t> indexes;
  for (const ClientMessage& msg : every_client_message()) {
    SCOPED_TRACE(msg.index());
    indexes.insert(msg.index());
    const Bytes bytes = bytes_of(msg);
    EXPECT_EQ(bytes.front(), msg.index());
    auto back = decode_client(bytes);
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, msg);
  }
  EXPECT_EQ(indexes.size(), kClientMessageVariants);
}

TEST(ServerMessageEncoding, EveryVariantRoundTripsUnderVersion20) {
  std::set<std::size_t> indexes;
  for (const ServerMessage& msg : every_server_message()) {
    SCOPED_TRACE(msg.index());
    indexes.insert(msg.index());
    auto back = decode_server(bytes_of(msg));
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, msg);
  }
  EXPECT_EQ(indexes.size(), kServerMessageVariants);
}

// Version 18 frames have no hyperlink list: they arrive without links, everything else intact.
TEST(ServerMessageEncoding, Version18FramesTravelWithoutHyperlinks) {
  for (ServerMessage msg : every_server_message()) {
    SCOPED_TRACE(msg.index());
    auto back = decode_server(bytes_of(msg, kFallbackProtocolVersion), kFallbackProtocolVersion);
    ASSERT_TRUE(back.has_value()) << back.error().message();
    if (auto* f = std::get_if<sm::FrameData>(&msg)) f->frame.hyperlinks.clear();
    if (auto* f = std::get_if<sm::SequencedFrame>(&msg)) f->frame.hyperlinks.clear();
    EXPECT_EQ(*back, msg);
  }
}

}  // namespace
}  // namespace korvo_client::codec
