// korvo_client/server_message.h — the messages a daemon session sends to a window. The order of
// the alternatives of `ServerMessage` is the wire's variant index: never reorder them. Variants
// the client does not interpret are still decoded whole, so that a message is accepted or refused
// exactly as the daemon framed it.
//   if (auto* frame = std::get_if<server_message::FrameData>(&msg)) surface.replace(frame->frame);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo_client/messages.h"
#include "korvo_protocol/frame.h"

namespace korvo_client::server_message {

// 0: first frame of the handshake; `error` is the refusal reason when the daemon won't serve.
struct Welcome {
  std::uint32_t version = 0;
  std::optional<std::string> error;
  friend bool operator==(const Welcome&, const Welcome&) = default;
};
// 1: the daemon's sidebar layout.
struct ShellSidebars {
  korvo_client::ShellSidebars sidebars;
  friend bool operator==(const ShellSidebars&, const ShellSidebars&) = default;
};
// 2: a full screen. Travels without hyperlinks under protocol version 18 and lower.
struct FrameData {
  korvo_protocol::frame::FrameData frame;
  friend bool operator==(const FrameData&, const FrameData&) = default;
};
// 3: the changes since the last screen.
struct FrameDiff {
  korvo_protocol::frame::FrameDiff diff;
  friend bool operator==(const FrameDiff&, const FrameDiff&) = default;
};
// 4: a notice to show once.
struct Notice {
  std::string text;
  friend bool operator==(const Notice&, const Notice&) = default;
};
// 5: a sound to play.
struct SoundSignal {
  korvo_client::SoundSignal signal;
  friend bool operator==(const SoundSignal&, const SoundSignal&) = default;
};
// 6: text to put on the system clipboard.
struct Clipboard {
  std::string text;
  friend bool operator==(const Clipboard&, const Clipboard&) = default;
};
// 7: a URL to open in the system browser.
struct OpenUrl {
  std::string url;
  friend bool operator==(const OpenUrl&, const OpenUrl&) = default;
};
// 8: not acted upon by this client.
struct SwitchSession {
  std::string text;
  friend bool operator==(const SwitchSession&, const SwitchSession&) = default;
};
// 9: no fields; not interpreted by this client.
struct Unnamed9 {
  friend bool operator==(const Unnamed9&, const Unnamed9&) = default;
};
// 10: not acted upon; the end of the connection tells the window.
struct ServerShutdown {
  std::string text;
  friend bool operator==(const ServerShutdown&, const ServerShutdown&) = default;
};
// 11: second frame of the handshake; when `asks_terminal_colors`, the client answers with
// `TerminalColors` before anything else.
struct Ready {
  bool asks_terminal_colors = false;
  friend bool operator==(const Ready&, const Ready&) = default;
};
// 12: the dock rectangle to use from the next screen on.
struct DockRect {
  std::optional<ShellDockRect> rect;
  friend bool operator==(const DockRect&, const DockRect&) = default;
};
// 13: the workspace list.
struct Workspaces {
  std::vector<ShellWorkspace> workspaces;
  friend bool operator==(const Workspaces&, const Workspaces&) = default;
};
// 14: no fields; not interpreted by this client.
struct Unnamed14 {
  friend bool operator==(const Unnamed14&, const Unnamed14&) = default;
};
// 15: not interpreted by this client.
struct MachineForm {
  MachineFormTheme theme;
  ShellDockBlock block;
  friend bool operator==(const MachineForm&, const MachineForm&) = default;
};
// 16: a full screen tagged with a number; treated as a full screen.
struct SequencedFrame {
  std::uint64_t sequence = 0;
  korvo_protocol::frame::FrameData frame;
  friend bool operator==(const SequencedFrame&, const SequencedFrame&) = default;
};
// 17: the daemon's answer to `Keepalive`; the number is not read.
struct KeepaliveReply {
  std::uint64_t value = 0;
  friend bool operator==(const KeepaliveReply&, const KeepaliveReply&) = default;
};
// 18: third frame of the handshake.
struct EndpointIdentity {
  std::uint64_t boot_id = 0;
  std::string session;
  friend bool operator==(const EndpointIdentity&, const EndpointIdentity&) = default;
};
// 19: what the window fetches from the daemon in the background is out of date; the number is
// not read.
struct RefreshHint {
  std::uint64_t value = 0;
  friend bool operator==(const RefreshHint&, const RefreshHint&) = default;
};
// 20: clipboard text to be acknowledged with `ClipboardReceipt` carrying `receipt`.
struct ClipboardTracked {
  std::string text;
  std::uint64_t receipt = 0;
  friend bool operator==(const ClipboardTracked&, const ClipboardTracked&) = default;
};

}  // namespace korvo_client::server_message

namespace korvo_client {

using ServerMessage =
    std::variant<server_message::Welcome, server_message::ShellSidebars, server_message::FrameData,
                 server_message::FrameDiff, server_message::Notice, server_message::SoundSignal,
                 server_message::Clipboard, server_message::OpenUrl, server_message::SwitchSession,
                 server_message::Unnamed9, server_message::ServerShutdown, server_message::Ready,
                 server_message::DockRect, server_message::Workspaces, server_message::Unnamed14,
                 server_message::MachineForm, server_message::SequencedFrame,
                 server_message::KeepaliveReply, server_message::EndpointIdentity,
                 server_message::RefreshHint, server_message::ClipboardTracked>;

inline constexpr std::uint32_t kServerMessageVariants = 21;
static_assert(std::variant_size_v<ServerMessage> == kServerMessageVariants);

}  // namespace korvo_client
