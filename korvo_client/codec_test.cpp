#include "korvo_client/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "korvo_client/wire.h"

namespace korvo_client::codec {
namespace {

namespace cm = client_message;
namespace sm = server_message;
namespace frame = korvo_protocol::frame;
using Bytes = std::vector<std::uint8_t>;

Bytes encoded(const ClientMessage& msg) {
  Bytes out;
  encode(msg, out);
  return out;
}

Bytes encoded(const ServerMessage& msg, std::uint32_t version = kProtocolVersion) {
  Bytes out;
  encode(msg, out, version);
  return out;
}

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
    auto back = decode_client(c.bytes);
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, c.msg);
  }
}

TEST(ServerMessageEncoding, WelcomeCarriesAnOptionalRefusal) {
  EXPECT_EQ(encoded(sm::Welcome{20, std::nullopt}), (Bytes{0x00, 0x14, 0x00}));
  EXPECT_EQ(encoded(sm::Welcome{20, "no"}), (Bytes{0x00, 0x14, 0x01, 0x02, 'n', 'o'}));
  auto refused = decode_server(Bytes{0x00, 0x14, 0x01, 0x02, 'n', 'o'});
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(std::get<sm::Welcome>(*refused).error, "no");
}

TEST(ServerMessageEncoding, ListOf300StartsWithItsWideLength) {
  const Bytes bytes = encoded(sm::Workspaces{std::vector<ShellWorkspace>(300)});
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x0D, 0xFB, 0x2C, 0x01}));
}

frame::FrameData sample_frame() {
  frame::FrameData f;
  f.width = 3;
  f.height = 2;
  f.cells = {{"a", 0, 0, 0},          {"\u4e2d", 0x01000010, 0, 64}, {"", 0, 0, 0},
             {"\U0001F44D", 0, 0, 0}, {"e\u0301", 0x02123456, 1, 1}, {" ", 0, 0, 0xFFFF}};
  f.hyperlinks = {{0, 2, "https://example.com"}};
  f.cursor = frame::Cursor{2, 1};
  f.cursor_visible = true;
  return f;
}

ShellSidebars sample_sidebars() {
  return {.revision = 5000000000,
          .layout = {.left = {true, 30, {"files", "git"}, {10, 300}},
                     .right = {false, 0, {}, {}},
                     .files_side = Side::Right},
          .workspace_paths = true};
}

std::vector<ClientMessage> every_client_message() {
  TerminalColorSet colors;
  colors.base = {frame::Rgb{1, 2, 3}, frame::Rgb{250, 251, 255}};
  colors.palette[15] = frame::Rgb{9, 9, 9};
  std::vector<ClientMessage> all = {
      cm::Hello{kFallbackProtocolVersion, 65535, 0},
      cm::Key{{KeyCode{KeyCode::Kind::Enter}, kModShift | kModSuper, KeyEventKind::Release, 7}},
      cm::Mouse{{{MouseKind::Kind::Drag, MouseButton::Middle}, 300, 65535, kModAlt}},
      cm::Paste{"two words \u00e9"},
      cm::ClipboardImage{{0x89, 'P', 'N', 'G', 0x00, 0xFF}},
      cm::Resize{80, 24, 160, 48},
      cm::PeekMode{PeekKind::Foreground},
      cm::DockRequest{{std::uint16_t{300}, 2, 3, 65535, 4, 5}},
      cm::ShellSidebars{sample_sidebars()},
      cm::FocusTarget{"pane:3"},
      cm::Unnamed10{},
      cm::Unnamed11{},
      cm::TerminalColors{colors},
      cm::Unnamed13{1, 65535},
      cm::PeekGeometry{~std::uint64_t{0}, 120, 40},
      cm::Unnamed15{"x", 2, 3},
      cm::Keepalive{251},
      cm::ClipboardReceipt{70000},
  };
  // Every key code, with the payloads the union defines.
  for (std::uint32_t k = 0; k < KeyCode::kKinds; ++k) {
    KeyCode code{static_cast<KeyCode::Kind>(k)};
    if (code.kind == KeyCode::Kind::Function) code.value = 12;
    if (code.kind == KeyCode::Kind::Char) code.value = U'\U0001F44D';
    if (code.kind == KeyCode::Kind::Extra25) code.value = KeyCode::kExtra25SubKinds - 1;
    if (code.kind == KeyCode::Kind::Extra26) code.value = KeyCode::kExtra26SubKinds - 1;
    all.push_back(cm::Key{{code, 0, KeyEventKind::Repeat, 0}});
  }
  for (std::uint32_t k = 0; k < MouseKind::kKinds; ++k) {
    const auto kind = static_cast<MouseKind::Kind>(k);
    const bool buttoned = k <= 2;
    all.push_back(cm::Mouse{{{kind, buttoned ? MouseButton::Right : MouseButton::Left}, 1, 2, 0}});
  }
  return all;
}

std::vector<ServerMessage> every_server_message() {
  ShellDockRect rect;
  rect.resize = ShellResize{true, {1, 2, 3, 4, 65535}};
  rect.button = ShellDockBlock{1, 2, 3, 4};
  rect.third_flag = true;
  rect.x = 10;
  rect.h = 300;
  rect.paths = true;
  rect.colors = {0, 1, 2, 0x01000010, 0x02FFFFFF, ~std::uint32_t{0}};
  rect.theme.error = 0x02FF0000;
  ShellWorkspace ws{"\u25cf",      0x01000002,  "w1", 3,     "main",
                    "/home/u/src", "feature/x", true, false, true};
  frame::FrameDiff diff{
      80, 24, {{5, 1, 2, 64, {"a", "", "\u4e2d"}}, {300, 0, 0, 0, {}}}, std::nullopt, false};
  return {
      sm::Welcome{20, "version 20 is not served"},
      sm::ShellSidebars{sample_sidebars()},
      sm::FrameData{sample_frame()},
      sm::FrameDiff{diff},
      sm::Notice{"saved"},
      sm::SoundSignal{{1, 2}},
      sm::Clipboard{"copied"},
      sm::OpenUrl{"https://example.com/a?b=c"},
      sm::SwitchSession{"work"},
      sm::Unnamed9{},
      sm::ServerShutdown{"bye"},
      sm::Ready{true},
      sm::DockRect{rect},
      sm::Workspaces{{ws, ShellWorkspace{}}},
      sm::Unnamed14{},
      sm::MachineForm{{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x02ABCDEF}, {0, 1, 250, 251}},
      sm::SequencedFrame{42, sample_frame()},
      sm::KeepaliveReply{7},
      sm::EndpointIdentity{0xDEADBEEFCAFEull, "default"},
      sm::RefreshHint{0},
      sm::ClipboardTracked{"tracked", 99},
      sm::DockRect{std::nullopt},
      sm::FrameData{frame::FrameData{}},
  };
}

TEST(ClientMessageEncoding, EveryVariantRoundTrips) {
  std::set<std::size_t> indexes;
  for (const ClientMessage& msg : every_client_message()) {
    SCOPED_TRACE(msg.index());
    indexes.insert(msg.index());
    const Bytes bytes = encoded(msg);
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
    auto back = decode_server(encoded(msg));
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, msg);
  }
  EXPECT_EQ(indexes.size(), kServerMessageVariants);
}

// Version 18 frames have no hyperlink list: they arrive without links, everything else intact.
TEST(ServerMessageEncoding, Version18FramesTravelWithoutHyperlinks) {
  for (ServerMessage msg : every_server_message()) {
    SCOPED_TRACE(msg.index());
    auto back = decode_server(encoded(msg, kFallbackProtocolVersion), kFallbackProtocolVersion);
    ASSERT_TRUE(back.has_value()) << back.error().message();
    if (auto* f = std::get_if<sm::FrameData>(&msg)) f->frame.hyperlinks.clear();
    if (auto* f = std::get_if<sm::SequencedFrame>(&msg)) f->frame.hyperlinks.clear();
    EXPECT_EQ(*back, msg);
  }
}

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
