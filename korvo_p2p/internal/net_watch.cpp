// korvo_p2p/internal/net_watch.cpp — a NETLINK_ROUTE socket subscribed to IPv4 address changes,
// waited on through Asio and read without blocking.
#include "korvo_p2p/internal/net_watch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>

#include <array>
#include <cerrno>
#include <cstring>

namespace korvo_p2p::internal {

struct NetWatch::Impl : std::enable_shared_from_this<Impl> {
  Impl(asio::any_io_executor strand, int fd, std::function<void()> cb)
      : descriptor(std::move(strand), fd), on_change(std::move(cb)) {}

  asio::posix::stream_descriptor descriptor;
  std::function<void()> on_change;
  bool stopped = false;  // strand only
  std::array<std::uint8_t, 8192> buf{};

  void wait() {
    descriptor.async_wait(asio::posix::stream_descriptor::wait_read,
                          [self = shared_from_this()](const asio::error_code& ec) {
                            if (ec || self->stopped) return;
                            if (self->drain()) self->on_change();
                            if (!self->stopped) self->wait();
                          });
  }

  // Reads what waits; whether any of it changed an address.
  bool drain() {
    bool changed = false;
    while (true) {
      const ssize_t n = ::recv(descriptor.native_handle(), buf.data(), buf.size(), MSG_DONTWAIT);
      if (n > 0) {
        changed |= reports_address_change(std::span(buf.data(), static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // The kernel dropped messages for us: some of them may have been changes.
      if (n < 0 && errno == ENOBUFS) {
        changed = true;
        continue;
      }
      return changed;
    }
  }
};

NetWatch::NetWatch(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

NetWatch::~NetWatch() {
  // The strand may be running the handler now; closing from there keeps the two apart.
  asio::post(impl_->descriptor.get_executor(), [impl = impl_] {
    impl->stopped = true;
    asio::error_code ignored;
    impl->descriptor.close(ignored);
  });
}

std::unique_ptr<NetWatch> NetWatch::start(asio::any_io_executor strand,
                                          std::function<void()> on_change) {
  const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return nullptr;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_IPV4_IFADDR;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return nullptr;
  }
  auto impl = std::make_shared<Impl>(std::move(strand), fd, std::move(on_change));
  asio::post(impl->descriptor.get_executor(), [impl] { impl->wait(); });
  return std::make_unique<NetWatch>(std::move(impl));
}

bool reports_address_change(std::span<const std::uint8_t> messages) {
  while (messages.size() >= sizeof(nlmsghdr)) {
    nlmsghdr h{};
    std::memcpy(&h, messages.data(), sizeof h);  // the buffer need not be aligned
    if (h.nlmsg_len < sizeof h || h.nlmsg_len > messages.size()) return false;
    if (h.nlmsg_type == RTM_NEWADDR || h.nlmsg_type == RTM_DELADDR) return true;
    const std::size_t next = NLMSG_ALIGN(h.nlmsg_len);
    if (next >= messages.size()) return false;
    messages = messages.subspan(next);
  }
  return false;
}

}  // namespace korvo_p2p::internal
