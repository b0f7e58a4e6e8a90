// korvo_client/codec_sample_messages.cpp — one message of every variant, each field set away from
// its default, for the codec's round-trip tests.
#include "korvo_client/codec_sample_messages.h"

#include <cstdint>

#include "korvo_client/codec.h"

namespace korvo_client::codec {
namespace {

namespace cm = client_message;
namespace sm = server_message;
namespace frame = korvo_protocol::frame;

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

}  // namespace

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

}  // namespace korvo_client::codec
