// korvo_client/codec.h — session messages to and from their bytes (one frame's payload). The
// client encodes `ClientMessage` and decodes `ServerMessage`; the mirrored pair serves the test
// daemon and the round-trip tests, on the same primitives and checks.
//   std::vector<std::uint8_t> payload;
//   codec::encode(ClientMessage{client_message::Paste{"hi"}}, payload);  // 03 02 68 69
//   auto msg = codec::decode_server(frame_payload, agreed_version);
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "korvo_client/client_message.h"
#include "korvo_client/codec_error.h"
#include "korvo_client/server_message.h"

namespace korvo_client::codec {

// The protocol version this client speaks, and the one it retries with when the daemon refuses.
inline constexpr std::uint32_t kProtocolVersion = 20;
inline constexpr std::uint32_t kFallbackProtocolVersion = 18;

// Appends the message's bytes to `out`: the variant index, then the fields, each integer in its
// shortest form. Cannot fail; the frame writer checks the resulting length.
void encode(const ClientMessage& msg, std::vector<std::uint8_t>& out);

// Decodes one message from a frame's payload under the connection's agreed protocol version,
// which selects the wire form of full frames (no hyperlink list up to version 18). Bytes after
// the message are ignored. Any malformed input gives a DecodeError and no partial message; the
// reader's budget and list reservation keep memory bounded by the input, whatever it claims.
std::expected<ServerMessage, DecodeError> decode_server(std::span<const std::uint8_t> payload,
                                                        std::uint32_t version = kProtocolVersion);

// The daemon's side of the same pair.
void encode(const ServerMessage& msg, std::vector<std::uint8_t>& out,
            std::uint32_t version = kProtocolVersion);
std::expected<ClientMessage, DecodeError> decode_client(std::span<const std::uint8_t> payload);

}  // namespace korvo_client::codec
