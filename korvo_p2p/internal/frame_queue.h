// korvo_p2p/internal/frame_queue.h — the relay's per-client queue of encoded frames. It holds at
// most a fixed number of frames and drops the oldest past that, so that a receiver slower than
// its senders costs bounded memory and still gets the freshest datagrams (QUIC resends what was
// lost). Frame buffers come from and go back to a `FramePool`, so that forwarding a steady
// stream allocates nothing per frame. Single-threaded: the relay's io thread owns both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvo_p2p::internal {

// Spare frame buffers, cleared, keeping their capacity.
class FramePool {
 public:
  // Buffers kept for reuse, and the largest capacity worth keeping: a datagram frame of a
  // full-sized QUIC packet fits, an occasional 64 KiB one is let go.
  static constexpr std::size_t kMaxSpare = 1024;
  static constexpr std::size_t kMaxKeptCapacity = 4096;

  std::vector<std::uint8_t> take() {
    if (spare_.empty()) return {};
    auto b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }
  void give(std::vector<std::uint8_t>&& b) {
    if (spare_.size() >= kMaxSpare || b.capacity() > kMaxKeptCapacity) return;
    b.clear();
    spare_.push_back(std::move(b));
  }

 private:
  std::vector<std::vector<std::uint8_t>> spare_;
};

class FrameQueue {
 public:
  explicit FrameQueue(std::size_t capacity) : slots_(capacity == 0 ? 1 : capacity) {}

  // Appends `frame`; at capacity the oldest goes back to `pool` first. True when one was dropped.
  bool push(std::vector<std::uint8_t> frame, FramePool& pool) {
    bool dropped = false;
    if (count_ == slots_.size()) {
      pool.give(pop());
      dropped = true;
    }
    bytes_ += frame.size();
    slots_[(head_ + count_) % slots_.size()] = std::move(frame);
    ++count_;
    return dropped;
  }

  // The oldest frame. Not empty.
  std::vector<std::uint8_t> pop() {
    auto frame = std::move(slots_[head_]);
    head_ = (head_ + 1) % slots_.size();
    --count_;
    bytes_ -= frame.size();
    return frame;
  }

  void clear(FramePool& pool) {
    while (count_ > 0) pool.give(pop());
  }

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::vector<std::vector<std::uint8_t>> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace korvo_p2p::internal
