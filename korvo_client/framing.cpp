#include "korvo_client/framing.h"

#include <algorithm>
#include <cstring>

#include "korvo_client/codec.h"

namespace korvo_client::framing {
namespace {

IoError unexpected_eof() {
  return IoError::custom(IoError::Kind::UnexpectedEof, "failed to fill whole buffer");
}

std::uint32_t little_endian(std::span<const std::uint8_t, 4> bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// The length is checked before a single payload byte is read, so a hostile length costs nothing.
std::expected<std::size_t, IoError> checked_length(std::span<const std::uint8_t, 4> header) {
  const std::uint32_t length = little_endian(header);
  if (length > kMaxFrame)
    return std::unexpected(IoError::custom(IoError::Kind::InvalidData, "frame too large"));
  return length;
}

}  // namespace

std::expected<std::size_t, error::ProtocolError> write_frame(const transport::Stream& stream,
                                                             const ClientMessage& message) {
  std::vector<std::uint8_t> payload;
  codec::encode(message, payload);
  if (payload.size() > kMaxFrame) {
    return std::unexpected(IoError::custom(IoError::Kind::InvalidData, "frame exceeds MAX_FRAME"));
  }
  const auto length = static_cast<std::uint32_t>(payload.size());
  const std::uint8_t header[4] = {
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  if (auto r = stream.write_all(header); !r) return std::unexpected(r.error());
  if (auto r = stream.write_all(payload); !r) return std::unexpected(r.error());
  if (auto r = stream.flush(); !r) return std::unexpected(r.error());
  return payload.size() + 4;
}

std::expected<void, IoError> read_exact(const transport::Stream& stream,
                                        std::span<std::uint8_t> buffer, Deadline deadline) {
  while (!buffer.empty()) {
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      auto readable = stream.wait_readable(std::max(left, std::chrono::milliseconds(0)));
      if (!readable) return std::unexpected(readable.error());
      if (!*readable) return std::unexpected(IoError::custom(IoError::Kind::TimedOut, "timed out"));
    }
    auto n = stream.read(buffer);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) return std::unexpected(unexpected_eof());
    buffer = buffer.subspan(*n);
  }
  return {};
}

std::expected<ServerMessage, error::ProtocolError> read_frame(const transport::Stream& stream,
                                                              std::uint32_t version,
                                                              Deadline deadline) {
  std::array<std::uint8_t, 4> header;
  if (auto r = read_exact(stream, header, deadline); !r) return std::unexpected(r.error());
  auto length = checked_length(header);
  if (!length) return std::unexpected(length.error());
  std::vector<std::uint8_t> payload(*length);
  if (auto r = read_exact(stream, payload, deadline); !r) return std::unexpected(r.error());
  auto message = codec::decode_server(payload, version);
  if (!message) return std::unexpected(message.error());
  return std::move(*message);
}

std::expected<ServerMessage, error::ProtocolError> FrameReader::next(std::uint32_t version) {
  std::array<std::uint8_t, 4> header;
  if (auto r = take(header); !r) return std::unexpected(r.error());
  auto length = checked_length(header);
  if (!length) return std::unexpected(length.error());
  // One buffer of exactly the payload's length, decoded from there.
  std::vector<std::uint8_t> payload(*length);
  if (auto r = take(payload); !r) return std::unexpected(r.error());
  auto message = codec::decode_server(payload, version);
  if (!message) return std::unexpected(message.error());
  return std::move(*message);
}

std::expected<void, IoError> FrameReader::fill() {
  if (begin_ < end_) return {};
  auto n = stream_.read(buffer_);
  if (!n) return std::unexpected(n.error());
  if (*n == 0) return std::unexpected(unexpected_eof());
  begin_ = 0;
  end_ = *n;
  return {};
}

std::expected<void, IoError> FrameReader::take(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    if (begin_ == end_) {
      // A large payload skips the buffer: it is read straight into its own storage.
      if (out.size() >= buffer_.size()) return read_exact(stream_, out, std::nullopt);
      if (auto filled = fill(); !filled) return filled;
    }
    const std::size_t count = std::min(out.size(), end_ - begin_);
    std::memcpy(out.data(), buffer_.data() + begin_, count);
    begin_ += count;
    out = out.subspan(count);
  }
  return {};
}

}  // namespace korvo_client::framing
