// korvo_p2p/relay_server.h — the korvo-relay/1 server that `korvo-relay` runs: endpoints log in
// with their key over an upgraded HTTP/1.1 connection, and the relay forwards datagrams between
// them, stamping each with the sender's authenticated id. The same port answers UDP probes with
// the address a probe came from. All work runs on one named thread.
//   auto relay = korvo_p2p::RelayServer::start({.listen = {asio::ip::make_address("127.0.0.1"),
//   0}}); std::string url = (*relay)->url();  // "http://127.0.0.1:PORT/"
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include <asio/ip/tcp.hpp>

#include "korvo_p2p/error.h"

namespace korvo_p2p {

struct RelayServerConfig {
  asio::ip::tcp::endpoint listen{asio::ip::make_address_v4("127.0.0.1"), 0};
  // When set, a login must present exactly this secret. Never logged.
  std::optional<std::string> secret;
  // The relay pings every client this often and drops one it has not heard from for the silent
  // time-out, so that a vanished client's id is soon free again.
  std::chrono::milliseconds ping_interval{15'000};
  std::chrono::milliseconds silent_timeout{30'000};
  // From accepting the connection to the end of the login.
  std::chrono::milliseconds handshake_timeout{10'000};
  // Frames waiting to be written to one client; past it the oldest is dropped, so that a slow
  // receiver costs the relay bounded memory and the freshest datagrams get through.
  std::size_t max_queued_frames = 512;
  std::string thread_name = "korvo-relay";
};

class RelayServer {
 public:
  // Binds the TCP listener and the UDP probe socket on the same address and port (a port of 0
  // picks a free one for both) and starts serving. `Transport{"relay", …}` when either bind
  // fails.
  static std::expected<std::unique_ptr<RelayServer>, Error> start(RelayServerConfig config);

  // Stops serving: closes the listener and every client, and joins the thread.
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  // What the relay has done so far. Any thread.
  struct Stats {
    std::uint64_t forwarded_frames = 0;    // datagrams handed to a receiver's queue
    std::uint64_t forwarded_bytes = 0;     // their datagram bytes
    std::uint64_t dropped_frames = 0;      // frames dropped at a full queue
    std::uint64_t queued_bytes = 0;        // frame bytes waiting in all queues now
    std::chrono::nanoseconds cpu_time{0};  // CPU time of the relay's thread
  };
  Stats stats() const;

  asio::ip::tcp::endpoint local_endpoint() const;
  // "http://ADDRESS:PORT/" for the bound address.
  std::string url() const;

  struct Impl;
  explicit RelayServer(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvo_p2p
