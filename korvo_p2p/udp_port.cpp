// korvo_p2p/udp_port.cpp — the real UDP port: a non-blocking socket whose datagrams leave in
// segmented runs and arrive in batches (internal/udp_batch.h), and, when it is bound to 0.0.0.0,
// a watch on the system's addresses.
#include "korvo_p2p/udp_port.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include <asio/socket_base.hpp>

#include <algorithm>

#include <optional>
#include <string>
#include <utility>

#include "korvo_p2p/internal/net_watch.h"
#include "korvo_p2p/internal/udp_batch.h"

namespace korvo_p2p {
namespace {

using Udp = asio::ip::udp;

// Batches read in one go before the endpoint answers them; bounds the strand's turn.
constexpr int kBurstBatches = 4;
// Room for a few windows of 64 MiB-stream traffic, so that a burst is not dropped by the kernel.
constexpr int kSocketBuffer = 8 << 20;

std::string bind_error(const Udp::endpoint& addr, const std::string& why) {
  return "cannot bind " + addr.address().to_string() + ":" + std::to_string(addr.port()) + ": " +
         why;
}

std::vector<Udp::endpoint> interface_addresses(std::uint16_t port) {
  std::vector<Udp::endpoint> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    Udp::endpoint ep(asio::ip::address_v4(ntohl(in->sin_addr.s_addr)), port);
    if (std::find(out.begin(), out.end(), ep) == out.end()) out.push_back(ep);
  }
  freeifaddrs(list);
  return out;
}

class SocketPort final : public UdpPort {
 public:
  SocketPort(asio::any_io_executor strand, Udp::socket socket, Udp::endpoint local)
      : strand_(std::move(strand)),
        socket_(std::move(socket)),
        local_(local),
        alive_(std::make_shared<bool>(true)) {
    if (local_.address().is_unspecified()) interfaces_ = interface_addresses(local_.port());
  }
  ~SocketPort() override { close(); }

  Udp::endpoint local_endpoint() const override { return local_; }

  std::vector<Udp::endpoint> addresses() const override {
    return local_.address().is_unspecified() ? interfaces_ : std::vector{local_};
  }

  void start(UdpPortEvents events) override {
    events_ = std::move(events);
    receive();
    // A port bound to one address keeps it whatever the system does.
    if (!local_.address().is_unspecified()) return;
    std::weak_ptr<bool> alive = alive_;
    watch_ = internal::NetWatch::start(strand_, [this, alive] {
      if (alive.expired()) return;
      auto now = interface_addresses(local_.port());
      if (now == interfaces_) return;  // another family, or an address's lifetime renewed
      interfaces_ = std::move(now);
      if (events_.on_addresses_changed) events_.on_addresses_changed();
    });
  }

  void send(const Udp::endpoint& to, std::span<const std::uint8_t> datagrams,
            std::size_t segment) override {
    if (socket_) internal::send_run(socket_->native_handle(), to, datagrams, segment, segmented_);
  }

  void close() override {
    alive_.reset();
    watch_.reset();
    if (socket_) {
      asio::error_code ec;
      socket_->close(ec);
      socket_.reset();
    }
  }

 private:
  void receive() {
    std::weak_ptr<bool> alive = alive_;
    socket_->async_wait(Udp::socket::wait_read, [this, alive](const asio::error_code& ec) {
      if (alive.expired()) return;
      if (ec == asio::error::operation_aborted || !socket_ || !socket_->is_open()) return;
      // Drain what is queued before answering, so that acknowledgements and stream data go
      // out in one batch rather than one flush per datagram.
      bool any = false;
      for (int i = 0; i < kBurstBatches && !alive.expired() && socket_; ++i) {
        auto batch = rx_.read(socket_->native_handle());
        if (batch.empty()) break;
        any = true;
        for (const auto& d : batch) {
          if (alive.expired() || !socket_) break;
          events_.on_datagram(d.bytes, d.from);
        }
      }
      if (alive.expired()) return;
      if (any && events_.on_batch_end) events_.on_batch_end();
      if (socket_) receive();
    });
  }

  asio::any_io_executor strand_;
  std::optional<Udp::socket> socket_;
  Udp::endpoint local_;
  std::vector<Udp::endpoint> interfaces_;  // when bound to 0.0.0.0
  UdpPortEvents events_;
  internal::UdpReceiveBatch rx_;
  bool segmented_ = true;  // the kernel takes segmented sends (until it refuses one)
  std::unique_ptr<internal::NetWatch> watch_;
  std::shared_ptr<bool> alive_;  // handlers check it: none acts after close()
};

}  // namespace

std::expected<std::unique_ptr<UdpPort>, Error> open_udp_port(asio::any_io_executor strand,
                                                             const Udp::endpoint& bind_addr) {
  asio::error_code ec;
  Udp::socket socket(strand);
  socket.open(bind_addr.protocol(), ec);
  if (!ec) socket.bind(bind_addr, ec);
  if (ec) return std::unexpected(Error::transport("udp", bind_error(bind_addr, ec.message())));
  // Larger buffers are a wish, not a need: the system may cap them.
  socket.set_option(asio::socket_base::receive_buffer_size(kSocketBuffer), ec);
  socket.set_option(asio::socket_base::send_buffer_size(kSocketBuffer), ec);
  socket.non_blocking(true, ec);
  internal::enable_receive_offload(socket.native_handle());
  const auto local = socket.local_endpoint(ec);
  return std::make_unique<SocketPort>(std::move(strand), std::move(socket), local);
}

}  // namespace korvo_p2p
