/*
 * Sends runs of equally sized datagrams to one address and reads arriving ones in batches, letting
 * the kernel split and join packets where it can. `send_run` passes a whole run in one call and
 * falls back to `sendmmsg` when segmentation is refused. `enable_receive_offload` asks for joined
 * packets on a socket, and `UdpReceiveBatch::read` cuts them apart again; it works the same on a
 * socket without the offload. The datagrams it returns point into the batch's own storage, so they
 * last only until the next read.
 */
#include "korvo_p2p/internal/udp_batch.h"

#include <netinet/in.h>
#include <netinet/udp.h>

#include <cerrno>
#include <cstring>

namespace korvo_p2p::internal {
namespace {

// sendmmsg takes this many messages per call on the fallback path.
constexpr std::size_t kFallbackBatch = 64;

// The kernel refuses a segmented send with these when the socket or device cannot segment.
bool offload_refused(int err) { return err == EIO || err == EINVAL || err == ENOPROTOOPT; }

// Cuts the run every `segment` bytes, the last piece taking what is left: 3000 bytes at 1200 go
// out as 1200, 1200 and 600. `segment` must not be zero, or the run would never shrink; `send_run`
// checks that.
void send_one_by_one(int fd, const asio::ip::udp::endpoint& to,
                     std::span<const std::uint8_t> datagrams, std::size_t segment) {
  std::array<mmsghdr, kFallbackBatch> msgs{};
  std::array<iovec, kFallbackBatch> iov{};
  while (!datagrams.empty()) {
    std::size_t count = 0;
    while (count < kFallbackBatch && !datagrams.empty()) {
      const std::size_t len = std::min(segment, datagrams.size());
      iov[count] = {const_cast<std::uint8_t*>(datagrams.data()), len};
      msgs[count].msg_hdr = {};
      msgs[count].msg_hdr.msg_name = const_cast<sockaddr*>(to.data());
      msgs[count].msg_hdr.msg_namelen = static_cast<socklen_t>(to.size());
      msgs[count].msg_hdr.msg_iov = &iov[count];
      msgs[count].msg_hdr.msg_iovlen = 1;
      datagrams = datagrams.subspan(len);
      ++count;
    }
    int sent = ::sendmmsg(fd, msgs.data(), static_cast<unsigned>(count), 0);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < static_cast<int>(count)) return;  // the buffer is full: the rest is dropped
  }
}

}  // namespace

// False means the socket keeps delivering single datagrams, which `read` handles too.
bool enable_receive_offload(int fd) {
  int on = 1;
  return ::setsockopt(fd, SOL_UDP, UDP_GRO, &on, sizeof on) == 0;
}

// `segmented` is the caller's memory of whether segmentation works: once cleared, later runs go
// straight to the fallback. A run of at most one segment needs no splitting and leaves the flag
// alone.
void send_run(int fd, const asio::ip::udp::endpoint& to, std::span<const std::uint8_t> datagrams,
              std::size_t segment, bool& segmented) {
  if (datagrams.empty() || segment == 0) return;
  if (segmented && datagrams.size() > segment) {
    iovec iov{const_cast<std::uint8_t*>(datagrams.data()), datagrams.size()};
    // Aligned because the `CMSG_` macros treat this buffer as a `cmsghdr`.
    alignas(cmsghdr) std::array<std::uint8_t, CMSG_SPACE(sizeof(std::uint16_t))> control{};
    msghdr msg{};
    msg.msg_name = const_cast<sockaddr*>(to.data());
    msg.msg_namelen = static_cast<socklen_t>(to.size());
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.data();
    msg.msg_controllen = control.size();
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_UDP;
    c->cmsg_type = UDP_SEGMENT;
    c->cmsg_len = CMSG_LEN(sizeof(std::uint16_t));
    // The kernel expects exactly 16 bits here, so `segment` must fit in them.
    const auto size = static_cast<std::uint16_t>(segment);
    std::memcpy(CMSG_DATA(c), &size, sizeof size);
    ssize_t n;
    do {
      n = ::sendmsg(fd, &msg, 0);
    } while (n < 0 && errno == EINTR);
    // Other errors, such as a full socket buffer, drop the run as UDP may and keep segmentation
    // on. Only a refusal goes on to send the same run piece by piece.
    if (n >= 0 || !offload_refused(errno)) return;
    segmented = false;
  }
  send_one_by_one(fd, to, datagrams, segment);
}

// Allocated once and reused by every read, one fixed slot per message. The reserve covers 64
// datagrams per message; beyond that the vector grows.
UdpReceiveBatch::UdpReceiveBatch() : storage_(kMessages * kMessageBytes) {
  out_.reserve(kMessages * 64);
}

std::span<const UdpReceiveBatch::Datagram> UdpReceiveBatch::read(int fd) {
  out_.clear();
  for (std::size_t i = 0; i < kMessages; ++i) {
    iov_[i] = {storage_.data() + i * kMessageBytes, kMessageBytes};
    msghdr& h = headers_[i].msg_hdr;
    // Rebuilt for every read, because the kernel overwrites the name length, control length and
    // flags with its results.
    h = {};
    h.msg_name = &names_[i];
    h.msg_namelen = sizeof names_[i];
    h.msg_iov = &iov_[i];
    h.msg_iovlen = 1;
    h.msg_control = controls_[i].data();
    h.msg_controllen = controls_[i].size();
  }
  int got;
  do {
    // Never blocks. With nothing waiting, or on another error, `got` is negative, the loop below
    // does not run and the result is empty.
    got = ::recvmmsg(fd, headers_.data(), kMessages, MSG_DONTWAIT, nullptr);
  } while (got < 0 && errno == EINTR);
  for (int i = 0; i < got; ++i) {
    const msghdr& h = headers_[static_cast<std::size_t>(i)].msg_hdr;
    const auto len = static_cast<std::size_t>(headers_[static_cast<std::size_t>(i)].msg_len);
    if ((h.msg_flags & MSG_TRUNC) != 0) continue;  // larger than any datagram we accept
    // A coalesced read says how long its packets are; a plain one is a single datagram.
    std::size_t segment = len;
    // With 2500 bytes and a reported size of 1000, the loop further down yields datagrams of 1000,
    // 1000 and 500 bytes, all from the same sender.
    for (cmsghdr* c = CMSG_FIRSTHDR(&h); c != nullptr;
         c = CMSG_NXTHDR(const_cast<msghdr*>(&h), c)) {
      if (c->cmsg_level == SOL_UDP && c->cmsg_type == UDP_GRO) {
        int size = 0;
        std::memcpy(&size, CMSG_DATA(c), sizeof size);
        if (size > 0) segment = static_cast<std::size_t>(size);
      }
    }
    asio::ip::udp::endpoint from;
    // Guards the copy into the endpoint's fixed-size address.
    if (h.msg_namelen > from.capacity()) continue;
    std::memcpy(from.data(), h.msg_name, h.msg_namelen);
    from.resize(h.msg_namelen);
    std::span<const std::uint8_t> bytes(
        storage_.data() + static_cast<std::size_t>(i) * kMessageBytes, len);
    // `segment` is above zero whenever there are bytes left, so this ends. An empty datagram adds
    // nothing to the result.
    while (!bytes.empty()) {
      const std::size_t take = std::min(segment, bytes.size());
      out_.push_back({bytes.first(take), from});
      bytes = bytes.subspan(take);
    }
  }
  return out_;
}

}  // namespace korvo_p2p::internal
