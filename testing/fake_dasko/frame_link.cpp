// testing/fake_dasko/frame_link.cpp — reading and writing length-prefixed frames.
#include "testing/fake_dasko/frame_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "korvo_client/codec.h"

namespace korvo_testing::fake_dasko {

FrameLink::Got FrameLink::next_frame(std::optional<Clock::time_point> deadline,
                                     std::vector<std::uint8_t>& payload, int wake_fd) {
  for (;;) {
    if (in_.size() >= 4) {
      const std::uint32_t length = std::uint32_t{in_[0]} | std::uint32_t{in_[1]} << 8 |
                                   std::uint32_t{in_[2]} << 16 | std::uint32_t{in_[3]} << 24;
      if (length > kMaxFrame) {
        too_large_ = length;
        return Got::TooLarge;
      }
      if (in_.size() - 4 >= length) {
        payload.assign(in_.begin() + 4, in_.begin() + 4 + length);
        in_.erase(in_.begin(), in_.begin() + 4 + length);
        return Got::Frame;
      }
    }
    int timeout_ms = -1;
    if (deadline) {
      const auto left = *deadline - Clock::now();
      if (left <= Clock::duration::zero()) return Got::Timeout;
      timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(p, wake_fd >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Got::Closed;
    if (ready == 0) continue;
    if (p[0].revents == 0) return Got::Woken;
    std::uint8_t chunk[kReadChunk];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Got::Closed;
    in_.insert(in_.end(), chunk, chunk + n);
  }
}

bool FrameLink::send(const korvo_client::ServerMessage& msg, std::uint32_t version) {
  std::vector<std::uint8_t> frame(4);
  korvo_client::codec::encode(msg, frame, version);
  put_frame_length(frame, static_cast<std::uint32_t>(frame.size() - 4));
  return write_all(frame);
}

bool FrameLink::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

void put_frame_length(std::vector<std::uint8_t>& frame, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
}

}  // namespace korvo_testing::fake_dasko
