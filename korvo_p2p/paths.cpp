#include "korvo_p2p/paths.h"

#include <asio/post.hpp>
#include <asio/socket_base.hpp>

#include <utility>

#include "korvo_p2p/relay_client.h"

namespace korvo_p2p {
namespace {

// The largest UDP payload; a relay frame carries at most 64 KiB as well.
constexpr std::size_t kMaxDatagram = 65535;
// Datagrams read in one go before the endpoint answers them; bounds the strand's turn.
constexpr int kBurst = 64;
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
      rx_(kMaxDatagram),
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
  // The secret belongs to the relays this endpoint was configured with; a relay named by a
  // peer's address is somebody else's and never sees it.
  auto client =
      RelayClient::start(strand_, url, *key_, configured ? secret_ : std::nullopt, std::move(cb));
  return *relays_.emplace(url.text(), std::move(client)).first->second;
}

void Paths::receive() {
  std::weak_ptr<bool> alive = alive_;
  socket_->async_receive_from(
      asio::buffer(rx_), rx_from_, [this, alive](const asio::error_code& ec, std::size_t n) {
        if (alive.expired()) return;
        if (ec == asio::error::operation_aborted || !socket_ || !socket_->is_open()) return;
        if (!ec) {
          callbacks_.on_udp(std::span(rx_.data(), n), rx_from_);
          // Drain what else is queued before answering, so that acknowledgements and stream
          // data go out in one batch rather than one flush per datagram.
          for (int i = 0; i < kBurst && !alive.expired() && socket_; ++i) {
            asio::error_code more;
            std::size_t m = socket_->receive_from(asio::buffer(rx_), rx_from_, 0, more);
            if (more) break;
            callbacks_.on_udp(std::span(rx_.data(), m), rx_from_);
          }
          if (alive.expired()) return;
          callbacks_.on_batch_end();
        }
        // A receive error on UDP (an ICMP refusal of an earlier send) concerns that send only.
        if (socket_) receive();
      });
}

void Paths::send(const Route& route, std::span<const std::uint8_t> datagram) {
  if (route.validated && socket_) {
    asio::error_code ec;
    // A full send buffer drops the datagram; QUIC's loss recovery resends what mattered.
    socket_->send_to(asio::buffer(datagram.data(), datagram.size()), *route.validated, 0, ec);
    return;
  }
  if (socket_) {
    for (const auto& to : route.candidates) {
      asio::error_code ec;
      socket_->send_to(asio::buffer(datagram.data(), datagram.size()), to, 0, ec);
    }
  }
  if (route.relay && route.peer) {
    bool configured = false;
    for (const auto& url : configured_) configured = configured || url == *route.relay;
    relay_for(*route.relay, configured)
        .send(*route.peer, std::vector<std::uint8_t>(datagram.begin(), datagram.end()));
  }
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
