// korvo_p2p/internal/udp_batch.h — UDP in batches, so that a fast stream costs a system call per
// few dozen packets instead of one each: a run of equal-sized packets leaves in one segmented
// send (UDP_SEGMENT), and queued datagrams come in by the dozen (recvmmsg), coalesced by the
// kernel where it can (UDP_GRO). Where the kernel lacks an offload the same calls fall back to
// one datagram per message. Plain functions on a non-blocking socket descriptor; no state is
// shared between threads.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <asio/ip/udp.hpp>

namespace korvo_p2p::internal {

// Turns on coalesced receives (UDP_GRO); false where the kernel has none.
bool enable_receive_offload(int fd);

// Sends `datagrams`, back-to-back packets of `segment` bytes (the last one may be shorter), to
// `to`. While `segmented` is true they go as one segmented send; a kernel that refuses it turns
// `segmented` off for good and the packets go one per message. A full send buffer drops what did
// not fit: QUIC's loss recovery resends what mattered.
void send_run(int fd, const asio::ip::udp::endpoint& to, std::span<const std::uint8_t> datagrams,
              std::size_t segment, bool& segmented);

// The receive side: buffers for one batch of messages, reused from batch to batch.
class UdpReceiveBatch {
 public:
  struct Datagram {
    std::span<const std::uint8_t> bytes;
    asio::ip::udp::endpoint from;
  };

  UdpReceiveBatch();

  // Reads what is queued on `fd` without waiting, at most one batch of messages, and returns
  // the datagrams, coalesced reads split back into their packets. Empty when nothing waits (or
  // on an error, which for UDP concerns one earlier send only). Valid until the next call.
  std::span<const Datagram> read(int fd);

 private:
  static constexpr std::size_t kMessages = 16;
  // A coalesced read holds up to 64 KiB of packets; so does the largest single datagram.
  static constexpr std::size_t kMessageBytes = 65535;

  std::vector<std::uint8_t> storage_;
  std::array<mmsghdr, kMessages> headers_{};
  std::array<iovec, kMessages> iov_{};
  std::array<sockaddr_storage, kMessages> names_{};
  std::array<std::array<std::uint8_t, 64>, kMessages> controls_{};
  std::vector<Datagram> out_;
};

}  // namespace korvo_p2p::internal
