// korvo_p2p/internal/net_watch.h — notice of the system's IPv4 addresses changing, from the
// kernel's routing socket (netlink), so that an endpoint bound to 0.0.0.0 offers its peers the
// addresses it has now and validates its paths afresh after a network change.
//   auto watch = NetWatch::start(strand, [this] { refresh_addresses(); });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include <asio/any_io_executor.hpp>

namespace korvo_p2p::internal {

class NetWatch {
 public:
  // Watches on `strand`; `on_change` runs there after each read that reports an address added
  // or removed (or lost messages, which may have). None when the system offers no netlink
  // socket: then addresses are only read when the endpoint starts.
  static std::unique_ptr<NetWatch> start(asio::any_io_executor strand,
                                         std::function<void()> on_change);
  // Stops watching; `on_change` does not run afterwards.
  ~NetWatch();
  NetWatch(const NetWatch&) = delete;
  NetWatch& operator=(const NetWatch&) = delete;

  struct Impl;
  explicit NetWatch(std::shared_ptr<Impl> impl);

 private:
  std::shared_ptr<Impl> impl_;
};

// Whether one read of netlink messages reports an IPv4 address added or removed. Messages are
// bounds-checked; a truncated one ends the scan.
bool reports_address_change(std::span<const std::uint8_t> messages);

}  // namespace korvo_p2p::internal
