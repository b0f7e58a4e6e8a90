// Tests of encoding the client's and the daemon's messages: the daemon's exact bytes, and every
// variant's round trip under both protocol versions. Decoding's own cases are in
// codec_decode_test.cpp.
#include "korvo_client/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace korvo_client::codec
