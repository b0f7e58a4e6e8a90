// korvo_client/codec.cpp — the two message sets on the wire: each message is its variant index
// followed by that variant's fields. The variant order of ClientMessage and ServerMessage is the
// index, so encoding takes `index()` and decoding emplaces alternative `index`.
#include "korvo_client/codec.h"

#include <utility>

#include "korvo_client/internal/record_codec.h"
#include "korvo_client/wire.h"

namespace korvo_client::codec {

namespace {

using internal::read;
using internal::write;
using wire::Reader;
using wire::Writer;
namespace cm = client_message;
namespace sm = server_message;

// Fields of each alternative. `version` matters only for the ones that carry a full frame.

void write_fields(Writer& w, const cm::Hello& m, std::uint32_t) {
  w.u32(m.version);
  w.u16(m.columns);
  w.u16(m.rows);
}
void write_fields(Writer& w, const cm::Key& m, std::uint32_t) { write(w, m.input); }
void write_fields(Writer& w, const cm::Mouse& m, std::uint32_t) { write(w, m.input); }
void write_fields(Writer& w, const cm::Paste& m, std::uint32_t) { w.text(m.text); }
void write_fields(Writer& w, const cm::ClipboardImage& m, std::uint32_t) { w.bytes(m.bytes); }
void write_fields(Writer& w, const cm::Resize& m, std::uint32_t) {
  w.u16(m.columns);
  w.u16(m.rows);
  w.u16(m.second_columns);
  w.u16(m.second_rows);
}
void write_fields(Writer& w, const cm::PeekMode& m, std::uint32_t) { write(w, m.kind); }
void write_fields(Writer& w, const cm::DockRequest& m, std::uint32_t) { write(w, m.request); }
void write_fields(Writer& w, const cm::ShellSidebars& m, std::uint32_t) { write(w, m.sidebars); }
void write_fields(Writer& w, const cm::FocusTarget& m, std::uint32_t) { w.text(m.target); }
void write_fields(Writer&, const cm::Unnamed10&, std::uint32_t) {}
void write_fields(Writer&, const cm::Unnamed11&, std::uint32_t) {}
void write_fields(Writer& w, const cm::TerminalColors& m, std::uint32_t) { write(w, m.colors); }
void write_fields(Writer& w, const cm::Unnamed13& m, std::uint32_t) {
  w.u16(m.first);
  w.u16(m.second);
}
void write_fields(Writer& w, const cm::PeekGeometry& m, std::uint32_t) {
  w.u64(m.request);
  w.u16(m.columns);
  w.u16(m.rows);
}
void write_fields(Writer& w, const cm::Unnamed15& m, std::uint32_t) {
  w.text(m.text);
  w.u16(m.first);
  w.u16(m.second);
}
void write_fields(Writer& w, const cm::Keepalive& m, std::uint32_t) { w.u64(m.counter); }
void write_fields(Writer& w, const cm::ClipboardReceipt& m, std::uint32_t) { w.u64(m.receipt); }

bool read_fields(Reader& r, cm::Hello& m, std::uint32_t) {
  return r.u32(m.version) && r.u16(m.columns) && r.u16(m.rows);
}
bool read_fields(Reader& r, cm::Key& m, std::uint32_t) { return read(r, m.input); }
bool read_fields(Reader& r, cm::Mouse& m, std::uint32_t) { return read(r, m.input); }
bool read_fields(Reader& r, cm::Paste& m, std::uint32_t) { return r.text(m.text); }
bool read_fields(Reader& r, cm::ClipboardImage& m, std::uint32_t) { return r.bytes(m.bytes); }
bool read_fields(Reader& r, cm::Resize& m, std::uint32_t) {
  return r.u16(m.columns) && r.u16(m.rows) && r.u16(m.second_columns) && r.u16(m.second_rows);
}
bool read_fields(Reader& r, cm::PeekMode& m, std::uint32_t) { return read(r, m.kind); }
bool read_fields(Reader& r, cm::DockRequest& m, std::uint32_t) { return read(r, m.request); }
bool read_fields(Reader& r, cm::ShellSidebars& m, std::uint32_t) { return read(r, m.sidebars); }
bool read_fields(Reader& r, cm::FocusTarget& m, std::uint32_t) { return r.text(m.target); }
bool read_fields(Reader&, cm::Unnamed10&, std::uint32_t) { return true; }
bool read_fields(Reader&, cm::Unnamed11&, std::uint32_t) { return true; }
bool read_fields(Reader& r, cm::TerminalColors& m, std::uint32_t) { return read(r, m.colors); }
bool read_fields(Reader& r, cm::Unnamed13& m, std::uint32_t) {
  return r.u16(m.first) && r.u16(m.second);
}
bool read_fields(Reader& r, cm::PeekGeometry& m, std::uint32_t) {
  return r.u64(m.request) && r.u16(m.columns) && r.u16(m.rows);
}
bool read_fields(Reader& r, cm::Unnamed15& m, std::uint32_t) {
  return r.text(m.text) && r.u16(m.first) && r.u16(m.second);
}
bool read_fields(Reader& r, cm::Keepalive& m, std::uint32_t) { return r.u64(m.counter); }
bool read_fields(Reader& r, cm::ClipboardReceipt& m, std::uint32_t) { return r.u64(m.receipt); }

void write_fields(Writer& w, const sm::Welcome& m, std::uint32_t) {
  w.u32(m.version);
  write(w, m.error);
}
void write_fields(Writer& w, const sm::ShellSidebars& m, std::uint32_t) { write(w, m.sidebars); }
void write_fields(Writer& w, const sm::FrameData& m, std::uint32_t version) {
  write(w, m.frame, version);
}
void write_fields(Writer& w, const sm::FrameDiff& m, std::uint32_t) { write(w, m.diff); }
void write_fields(Writer& w, const sm::Notice& m, std::uint32_t) { w.text(m.text); }
void write_fields(Writer& w, const sm::SoundSignal& m, std::uint32_t) { write(w, m.signal); }
void write_fields(Writer& w, const sm::Clipboard& m, std::uint32_t) { w.text(m.text); }
void write_fields(Writer& w, const sm::OpenUrl& m, std::uint32_t) { w.text(m.url); }
void write_fields(Writer& w, const sm::SwitchSession& m, std::uint32_t) { w.text(m.text); }
void write_fields(Writer&, const sm::Unnamed9&, std::uint32_t) {}
void write_fields(Writer& w, const sm::ServerShutdown& m, std::uint32_t) { w.text(m.text); }
void write_fields(Writer& w, const sm::Ready& m, std::uint32_t) {
  w.boolean(m.asks_terminal_colors);
}
void write_fields(Writer& w, const sm::DockRect& m, std::uint32_t) { write(w, m.rect); }
void write_fields(Writer& w, const sm::Workspaces& m, std::uint32_t) { write(w, m.workspaces); }
void write_fields(Writer&, const sm::Unnamed14&, std::uint32_t) {}
void write_fields(Writer& w, const sm::MachineForm& m, std::uint32_t) {
  write(w, m.theme);
  write(w, m.block);
}
void write_fields(Writer& w, const sm::SequencedFrame& m, std::uint32_t version) {
  w.u64(m.sequence);
  write(w, m.frame, version);
}
void write_fields(Writer& w, const sm::KeepaliveReply& m, std::uint32_t) { w.u64(m.value); }
void write_fields(Writer& w, const sm::EndpointIdentity& m, std::uint32_t) {
  w.u64(m.boot_id);
  w.text(m.session);
}
void write_fields(Writer& w, const sm::RefreshHint& m, std::uint32_t) { w.u64(m.value); }
void write_fields(Writer& w, const sm::ClipboardTracked& m, std::uint32_t) {
  w.text(m.text);
  w.u64(m.receipt);
}

bool read_fields(Reader& r, sm::Welcome& m, std::uint32_t) {
  return r.u32(m.version) && read(r, m.error);
}
bool read_fields(Reader& r, sm::ShellSidebars& m, std::uint32_t) { return read(r, m.sidebars); }
bool read_fields(Reader& r, sm::FrameData& m, std::uint32_t version) {
  return read(r, m.frame, version);
}
bool read_fields(Reader& r, sm::FrameDiff& m, std::uint32_t) { return read(r, m.diff); }
bool read_fields(Reader& r, sm::Notice& m, std::uint32_t) { return r.text(m.text); }
bool read_fields(Reader& r, sm::SoundSignal& m, std::uint32_t) { return read(r, m.signal); }
bool read_fields(Reader& r, sm::Clipboard& m, std::uint32_t) { return r.text(m.text); }
bool read_fields(Reader& r, sm::OpenUrl& m, std::uint32_t) { return r.text(m.url); }
bool read_fields(Reader& r, sm::SwitchSession& m, std::uint32_t) { return r.text(m.text); }
bool read_fields(Reader&, sm::Unnamed9&, std::uint32_t) { return true; }
bool read_fields(Reader& r, sm::ServerShutdown& m, std::uint32_t) { return r.text(m.text); }
bool read_fields(Reader& r, sm::Ready& m, std::uint32_t) {
  return r.boolean(m.asks_terminal_colors);
}
bool read_fields(Reader& r, sm::DockRect& m, std::uint32_t) { return read(r, m.rect); }
bool read_fields(Reader& r, sm::Workspaces& m, std::uint32_t) { return read(r, m.workspaces); }
bool read_fields(Reader&, sm::Unnamed14&, std::uint32_t) { return true; }
bool read_fields(Reader& r, sm::MachineForm& m, std::uint32_t) {
  return read(r, m.theme) && read(r, m.block);
}
bool read_fields(Reader& r, sm::SequencedFrame& m, std::uint32_t version) {
  return r.u64(m.sequence) && read(r, m.frame, version);
}
bool read_fields(Reader& r, sm::KeepaliveReply& m, std::uint32_t) { return r.u64(m.value); }
bool read_fields(Reader& r, sm::EndpointIdentity& m, std::uint32_t) {
  return r.u64(m.boot_id) && r.text(m.session);
}
bool read_fields(Reader& r, sm::RefreshHint& m, std::uint32_t) { return r.u64(m.value); }
bool read_fields(Reader& r, sm::ClipboardTracked& m, std::uint32_t) {
  return r.text(m.text) && r.u64(m.receipt);
}

template <class Message>
void encode_message(const Message& msg, std::vector<std::uint8_t>& out, std::uint32_t version) {
  Writer w(out);
  w.variant(static_cast<std::uint32_t>(msg.index()));
  std::visit([&](const auto& alternative) { write_fields(w, alternative, version); }, msg);
}

// Emplaces alternative `index` of `msg` and reads its fields into it in place, so that a full
// frame's cells are built where they stay.
template <class Message, std::size_t... I>
bool read_alternative(Reader& r, std::uint32_t index, Message& msg, std::uint32_t version,
                      std::index_sequence<I...>) {
  bool ok = false;
  const bool matched =
      ((index == I && (ok = read_fields(r, msg.template emplace<I>(), version), true)) || ...);
  return matched && ok;
}

template <class Message>
std::expected<Message, DecodeError> decode_message(std::span<const std::uint8_t> payload,
                                                   std::uint32_t version) {
  constexpr auto kVariants = static_cast<std::uint32_t>(std::variant_size_v<Message>);
  Reader r(payload);
  std::uint32_t index = 0;
  if (!r.variant(kVariants, index)) return std::unexpected(r.error());
  Message msg;
  if (!read_alternative(r, index, msg, version, std::make_index_sequence<kVariants>{})) {
    return std::unexpected(r.error());
  }
  return msg;
}

}  // namespace

void encode(const ClientMessage& msg, std::vector<std::uint8_t>& out) {
  encode_message(msg, out, kProtocolVersion);
}

std::expected<ServerMessage, DecodeError> decode_server(std::span<const std::uint8_t> payload,
                                                        std::uint32_t version) {
  return decode_message<ServerMessage>(payload, version);
}

void encode(const ServerMessage& msg, std::vector<std::uint8_t>& out, std::uint32_t version) {
  encode_message(msg, out, version);
}

std::expected<ClientMessage, DecodeError> decode_client(std::span<const std::uint8_t> payload) {
  return decode_message<ClientMessage>(payload, kProtocolVersion);
}

}  // namespace korvo_client::codec
