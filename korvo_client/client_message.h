// korvo_client/client_message.h — the messages a window sends to its daemon session. The order of
// the alternatives of `ClientMessage` is the wire's variant index: never reorder them. Variants
// this client never sends are still here so that the codec and the test daemon carry every one.
//   ClientMessage hello = client_message::Hello{codec::kProtocolVersion, 159, 43};
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo_client/messages.h"

namespace korvo_client::client_message {

// 0: first frame of every connection: the client's protocol version and starting grid size.
struct Hello {
  std::uint32_t version = 0;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const Hello&, const Hello&) = default;
};
// 1: a key typed into a terminal pane.
struct Key {
  KeyInput input;
  friend bool operator==(const Key&, const Key&) = default;
};
// 2: a button, drag, move or wheel step over a terminal pane.
struct Mouse {
  MouseInput input;
  friend bool operator==(const Mouse&, const Mouse&) = default;
};
// 3: pasted input (clipboard text, or prepared file paths joined by blanks).
struct Paste {
  std::string text;
  friend bool operator==(const Paste&, const Paste&) = default;
};
// 4: image bytes; never sent by this client.
struct ClipboardImage {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const ClipboardImage&, const ClipboardImage&) = default;
};
// 5: the pane grid size, then a second pair that the window keeps with it.
struct Resize {
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  std::uint16_t second_columns = 0;
  std::uint16_t second_rows = 0;
  friend bool operator==(const Resize&, const Resize&) = default;
};
// 6
struct PeekMode {
  PeekKind kind = PeekKind::Background;
  friend bool operator==(const PeekMode&, const PeekMode&) = default;
};
// 7: asks the daemon for the workspace dock.
struct DockRequest {
  korvo_client::DockRequest request;
  friend bool operator==(const DockRequest&, const DockRequest&) = default;
};
// 8: the window's sidebar layout.
struct ShellSidebars {
  korvo_client::ShellSidebars sidebars;
  friend bool operator==(const ShellSidebars&, const ShellSidebars&) = default;
};
// 9: the place inside the session that the window navigates to.
struct FocusTarget {
  std::string target;
  friend bool operator==(const FocusTarget&, const FocusTarget&) = default;
};
// 10 and 11: no fields; never sent by this client.
struct Unnamed10 {
  friend bool operator==(const Unnamed10&, const Unnamed10&) = default;
};
struct Unnamed11 {
  friend bool operator==(const Unnamed11&, const Unnamed11&) = default;
};
// 12: the answer to a `Ready` that asks for colours; this client sends it absent.
struct TerminalColors {
  std::optional<TerminalColorSet> colors;
  friend bool operator==(const TerminalColors&, const TerminalColors&) = default;
};
// 13: two 16-bit values; never sent by this client.
struct Unnamed13 {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  friend bool operator==(const Unnamed13&, const Unnamed13&) = default;
};
// 14: the window's navigation request number and the pane grid size of a preview.
struct PeekGeometry {
  std::uint64_t request = 0;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const PeekGeometry&, const PeekGeometry&) = default;
};
// 15: a text and two 16-bit values; never sent by this client.
struct Unnamed15 {
  std::string text;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  friend bool operator==(const Unnamed15&, const Unnamed15&) = default;
};
// 16: keeps a background connection alive; the counter grows by one each time.
struct Keepalive {
  std::uint64_t counter = 0;
  friend bool operator==(const Keepalive&, const Keepalive&) = default;
};
// 17: acknowledges a `ClipboardTracked` once its text is on the clipboard.
struct ClipboardReceipt {
  std::uint64_t receipt = 0;
  friend bool operator==(const ClipboardReceipt&, const ClipboardReceipt&) = default;
};

}  // namespace korvo_client::client_message

namespace korvo_client {

using ClientMessage = std::variant<
    client_message::Hello, client_message::Key, client_message::Mouse, client_message::Paste,
    client_message::ClipboardImage, client_message::Resize, client_message::PeekMode,
    client_message::DockRequest, client_message::ShellSidebars, client_message::FocusTarget,
    client_message::Unnamed10, client_message::Unnamed11, client_message::TerminalColors,
    client_message::Unnamed13, client_message::PeekGeometry, client_message::Unnamed15,
    client_message::Keepalive, client_message::ClipboardReceipt>;

inline constexpr std::uint32_t kClientMessageVariants = 18;
static_assert(std::variant_size_v<ClientMessage> == kClientMessageVariants);

}  // namespace korvo_client
