// korvo_p2p/endpoint_bind.cpp — binding an endpoint: its TLS credentials, its paths (the UDP
// socket and the relay clients) with the callbacks that feed the strand, and its network threads.
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <algorithm>
#include <mutex>
#include <thread>

#include "korvo_client/thread_name.h"
#include "korvo_p2p/internal/endpoint_core.h"
#include "korvo_p2p/internal/tls.h"
#include "korvo_p2p/paths.h"

namespace korvo_p2p::internal {

asio::any_io_executor EndpointCore::strand() { return strand_; }

std::expected<void, Error> EndpointCore::start() {
  auto creds = TlsCredentials::create(key_);
  if (!creds) return std::unexpected(creds.error());
  creds_ = std::move(*creds);

  PathsOptions options;
  options.key = &key_;
  if (config_.direct) {
    options.bind_addr = config_.bind_addr.value_or(Udp::endpoint(asio::ip::address_v4::any(), 0));
  }
  options.udp_port = config_.udp_port;
  options.relays = effective_relays(config_.relays);
  options.secret = config_.relays.secret;
  PathsCallbacks cb;
  std::weak_ptr<EndpointCore> weak = weak_from_this();
  cb.on_udp = [this](std::span<const std::uint8_t> d, const Udp::endpoint& from) {
    on_udp(d, from);
  };
  cb.on_relay = [this](std::span<const std::uint8_t> d, const EndpointId& source,
                       const RelayUrl& url) { on_relay(d, source, url); };
  cb.on_batch_end = [this] { on_batch_end(); };
  cb.on_relay_room = [this] { on_relay_room(); };
  cb.on_addresses = [this] {
    auto now = paths_->local_addresses();
    std::scoped_lock lock(mu_);
    addresses_ = std::move(now);
  };
  cb.on_relay_state = [this] {
    auto home = paths_ ? paths_->home_relay() : std::nullopt;
    {
      std::scoped_lock lock(mu_);
      home_ = std::move(home);
    }
    cv_.notify_all();
  };
  // Paths binds on the caller's thread, before any network thread runs, so that a bind error
  // comes back from bind() itself.
  auto paths = Paths::open(strand_, std::move(options), std::move(cb));
  if (!paths) return std::unexpected(paths.error());
  paths_ = std::move(*paths);
  local_udp_ = paths_->local_udp();
  addresses_ = paths_->local_addresses();

  work_.emplace(io_.get_executor());
  for (std::size_t i = 0; i < std::max<std::size_t>(1, config_.threads); ++i) {
    threads_.emplace_back([this] {
      korvo_client::thread_name::set_current(config_.thread_name);
      io_.run();
    });
  }
  return {};
}

}  // namespace korvo_p2p::internal
