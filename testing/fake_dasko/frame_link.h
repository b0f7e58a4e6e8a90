// testing/fake_dasko/frame_link.h — the session protocol's framing on one connection, the
// daemon's side: a 32-bit little-endian length and that many payload bytes, both ways. Reads
// wait for a deadline and, when given one, for a wake-up descriptor as well, so that a live
// connection can sleep until either the window or its screen has something new.
//   FrameLink link(fd);
//   std::vector<std::uint8_t> payload;
//   if (link.next_frame(deadline, payload) == FrameLink::Got::Frame) handle(payload);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "korvo_client/server_message.h"

namespace korvo_testing::fake_dasko {

// The longest frame either side may send: 64 MiB of payload.
inline constexpr std::uint32_t kMaxFrame = 64u * 1024 * 1024;

class FrameLink {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Got {
    Frame,     // `payload` holds the next frame
    Timeout,   // the deadline passed
    Woken,     // the wake-up descriptor became readable (it is not drained here)
    TooLarge,  // the client announced more than kMaxFrame bytes: `too_large()` has the length
    Closed,    // the client went away, or the socket failed
  };

  explicit FrameLink(int fd) : fd_(fd) {}

  // The next whole frame, reading as needed until `deadline` (none: no limit) or until
  // `wake_fd` (when not -1) is readable.
  Got next_frame(std::optional<Clock::time_point> deadline, std::vector<std::uint8_t>& payload,
                 int wake_fd = -1);
  std::uint32_t too_large() const { return too_large_; }

  // One message in the agreed protocol version; false when the client is gone.
  bool send(const korvo_client::ServerMessage& msg, std::uint32_t version);
  bool write_all(std::span<const std::uint8_t> bytes);

 private:
  // Bytes read per system call; a larger frame is gathered over several reads.
  static constexpr std::size_t kReadChunk = 64 * 1024;

  int fd_;
  std::vector<std::uint8_t> in_;  // bytes read but not yet taken as frames
  std::uint32_t too_large_ = 0;
};

// Writes the little-endian length of a frame's payload into its first four bytes.
void put_frame_length(std::vector<std::uint8_t>& frame, std::uint32_t length);

}  // namespace korvo_testing::fake_dasko
