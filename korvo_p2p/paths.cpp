#include "korvo_p2p/paths.h"

#include <asio/post.hpp>
#include <asio/socket_base.hpp>

#include <limits>
#include <utility>

#include "korvo_p2p/internal/udp_batch.h"
#include "korvo_p2p/relay_client.h"

namespace korvo_p2p {
namespace {

// Batches read in one go before the endpoint answers them; bounds the strand's turn.
constexpr int kBurstBatches = 4;
// Room for a few windows of 64 MiB-stream traffic, so that a burst is not dropped by the kernel.
constexpr int kSocketBuffer = 8 << 20;

std::string bind_error(const asio::ip::udp::endpoint& addr, const std::string& why) {
  return "cannot bind " + addr.address().to_string() + ":" + std::to_string(addr.port()) + ": " +
         why;
}

}  // namespace

Paths::Paths(asio::any_io_executor strand, PathsCallbacks callbacks)
    : strand_(std::move(strand)),
      callbacks_(std::move(callbacks)),
      rx_(std::make_unique<internal::UdpReceiveBatch>()),
      alive_(std::make_shared<bool>(true)) {}

Paths::~Paths() { close(); }

std::expected<std::unique_ptr<Paths>, Error> Paths::open(asio::any_io_executor strand,
                                                         PathsOptions options,
                                                         PathsCallbacks callbacks) {
  std::unique_ptr<Paths> p(new Paths(strand, std::move(callbacks)));
  p->key_ = options.key;
  p->secret_ = std::move(options.secret);
  if (options.bind_addr) {
    asio::error_code ec;
    asio::ip::udp::socket socket(strand);
    socket.open(options.bind_addr->protocol(), ec);
    if (!ec) socket.bind(*options.bind_addr, ec);
    if (ec) {
      return std::unexpected(Error::transport("udp", bind_error(*options.bind_addr, ec.message())));
    }
    // Larger buffers are a wish, not a need: the system may cap them.
    socket.set_option(asio::socket_base::receive_buffer_size(kSocketBuffer), ec);
    socket.set_option(asio::socket_base::send_buffer_size(kSocketBuffer), ec);
    socket.non_blocking(true, ec);
    internal::enable_receive_offload(socket.native_handle());
    p->local_ = socket.local_endpoint(ec);
    p->socket_.emplace(std::move(socket));
    p->receive();
  }
  for (const auto& url : options.relays) {
    if (p->relays_.contains(url.text())) continue;
    p->configured_.push_back(url);
    p->relay_for(url, true);
  }
  return p;
}

RelayClient& Paths::relay_for(const RelayUrl& url, bool configured) {
  auto it = relays_.find(url.text());
  if (it != relays_.end()) return *it->second;
  std::weak_ptr<bool> alive = alive_;
  RelayClientCallbacks cb;
  cb.on_datagram = [this, alive, url](const EndpointId& source,
                                      std::span<const std::uint8_t> datagram) {
    if (alive.expired()) return;
    callbacks_.on_relay(datagram, source, url);
  };
  cb.on_state = [this, alive](bool, const std::string&) {
    if (alive.expired()) return;
    if (callbacks_.on_relay_state) callbacks_.on_relay_state();
  };
  cb.on_batch_end = [this, alive] {
    if (!alive.expired()) callbacks_.on_batch_end();
  };
  cb.on_room = [this, alive] {
    if (alive.expired()) return;
    if (callbacks_.on_relay_room) callbacks_.on_relay_room();
  };
  // The secret belongs to the relays this endpoint was configured with; a relay named by a
  // peer's address is somebody else's and never sees it.
  auto client =
      RelayClient::start(strand_, url, *key_, configured ? secret_ : std::nullopt, std::move(cb));
  return *relays_.emplace(url.text(), std::move(client)).first->second;
}

void Paths::receive() {
  std::weak_ptr<bool> alive = alive_;
  socket_->async_wait(asio::ip::udp::socket::wait_read, [this, alive](const asio::error_code& ec) {
    if (alive.expired()) return;
    if (ec == asio::error::operation_aborted || !socket_ || !socket_->is_open()) return;
    // Drain what is queued before answering, so that acknowledgements and stream data go out
    // in one batch rather than one flush per datagram.
    bool any = false;
    for (int i = 0; i < kBurstBatches && !alive.expired() && socket_; ++i) {
      auto batch = rx_->read(socket_->native_handle());
      if (batch.empty()) break;
      any = true;
      for (const auto& d : batch) {
        if (alive.expired() || !socket_) break;
        callbacks_.on_udp(d.bytes, d.from);
      }
    }
    if (alive.expired()) return;
    if (any) callbacks_.on_batch_end();
    if (socket_) receive();
  });
}

void Paths::send(const Route& route, std::span<const std::uint8_t> datagrams, std::size_t segment) {
  if (route.validated && socket_) {
    internal::send_run(socket_->native_handle(), *route.validated, datagrams, segment, segmented_);
    return;
  }
  if (socket_) {
    for (const auto& to : route.candidates) {
      internal::send_run(socket_->native_handle(), to, datagrams, segment, segmented_);
    }
  }
  if (route.relay && route.peer) {
    bool configured = false;
    for (const auto& url : configured_) configured = configured || url == *route.relay;
    auto& relay = relay_for(*route.relay, configured);
    for (std::size_t at = 0; at < datagrams.size(); at += segment) {
      relay.send(*route.peer, datagrams.subspan(at, std::min(segment, datagrams.size() - at)));
    }
  }
}

std::size_t Paths::room(const Route& route) {
  if ((route.validated && socket_) || !route.relay || !route.peer) {
    return std::numeric_limits<std::size_t>::max();
  }
  auto it = relays_.find(route.relay->text());
  return it == relays_.end() ? RelayClient::kMaxQueuedDatagrams : it->second->room();
}

std::optional<RelayUrl> Paths::home_relay() const {
  for (const auto& url : configured_) {
    auto it = relays_.find(url.text());
    if (it != relays_.end() && it->second->connected()) return url;
  }
  return std::nullopt;
}

void Paths::close() {
  alive_.reset();
  for (auto& [url, client] : relays_) client->stop();
  relays_.clear();
  if (socket_) {
    asio::error_code ec;
    socket_->close(ec);
    socket_.reset();
  }
}

}  // namespace korvo_p2p
