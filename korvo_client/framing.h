// korvo_client/framing.h — the session stream's frames: a 32-bit little-endian length, then that
// many bytes holding one encoded message. Frames of up to 64 MiB are allowed each way.
//   auto sent = framing::write_frame(stream, ClientMessage{client_message::Hello{20, 159, 43}});
//   framing::FrameReader reader(stream);
//   auto message = reader.next(version);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "korvo_client/client_message.h"
#include "korvo_client/error.h"
#include "korvo_client/server_message.h"
#include "korvo_client/transport.h"

namespace korvo_client::framing {

inline constexpr std::size_t kMaxFrame = 64 * 1024 * 1024;
// The reader thread's buffer: a burst of small frames costs few system calls.
inline constexpr std::size_t kReadBuffer = 64 * 1024;

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Encodes and writes one frame (length, payload, flush). The bytes written, payload + 4.
std::expected<std::size_t, error::ProtocolError> write_frame(const transport::Stream& stream,
                                                             const ClientMessage& message);

// Reads exactly buffer.size() bytes straight from the stream, never more: UnexpectedEof "failed
// to fill whole buffer" when the stream ends first, TimedOut when the deadline passes.
std::expected<void, IoError> read_exact(const transport::Stream& stream,
                                        std::span<std::uint8_t> buffer, Deadline deadline);

// Reads one frame without buffering ahead (the handshake: nothing after it may be consumed before
// the reader thread takes over) and decodes it under `version`.
std::expected<ServerMessage, error::ProtocolError> read_frame(const transport::Stream& stream,
                                                              std::uint32_t version,
                                                              Deadline deadline);

// Reads frames through a 64 KiB buffer. One thread at a time.
class FrameReader {
 public:
  explicit FrameReader(const transport::Stream& stream) : stream_(stream) {}

  // The next frame's message; blocks on the stream only when the buffer is empty.
  std::expected<ServerMessage, error::ProtocolError> next(std::uint32_t version);
  // Whether bytes of a further frame are already buffered.
  bool buffered() const { return begin_ < end_; }
  // Blocks until at least one byte is buffered: at once when one is, else a read of the stream.
  // The stream's end gives UnexpectedEof "failed to fill whole buffer", as next() would.
  std::expected<void, IoError> fill();

 private:
  // Fills `out` from the buffer, refilling it from the stream as needed.
  std::expected<void, IoError> take(std::span<std::uint8_t> out);

  const transport::Stream& stream_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kReadBuffer);
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace korvo_client::framing
