// korvo_p2p/internal/endpoint_core.h — an endpoint's state on its strand and the waits of its
// callers: the paths, the connections by connection id, the accept queue and the home relay.
// The endpoint (endpoint.cpp) owns it; each connection's record (conn_record.h) holds it.
#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/internal/tls.h"
#include "korvo_p2p/paths.h"
#include "korvo_p2p/quic.h"

namespace korvo_p2p::internal {

using Udp = asio::ip::udp;

class ConnRecord;

// Everything of one endpoint that lives on its strand, and the waits of `accept`,
// `wait_home_relay` and the lookup of a bare id.
class EndpointCore : public std::enable_shared_from_this<EndpointCore> {
 public:
  explicit EndpointCore(EndpointConfig config);
  ~EndpointCore();

  std::expected<void, Error> start();
  void close();

  const EndpointId& id() const { return key_.public_id(); }
  EndpointAddr addr() const;
  std::optional<Udp::endpoint> local_udp() const { return local_udp_; }
  std::expected<void, Error> wait_home_relay(Deadline deadline);
  std::expected<std::shared_ptr<Connection>, Error> connect(const EndpointAddr& addr,
                                                            std::string_view alpn,
                                                            Deadline deadline);
  std::expected<std::shared_ptr<Connection>, Error> accept(Deadline deadline);

  // Strand side.
  // The strand as Asio's I/O objects hold it. Converted in endpoint_bind.cpp, which converts it
  // for the paths anyway: each file that converts a strand instantiates Asio's type erasure.
  asio::any_io_executor strand();
  // Runs `turn` on the strand later. Not a template, so that Asio's posting is compiled once,
  // in endpoint.cpp, and not for each caller's handler.
  void post(std::function<void()> turn);
  // Runs `done` when `timer`, an I/O object on the strand, expires or is cancelled. Not a
  // template either, for the same reason.
  void wait(asio::steady_timer& timer, std::function<void(const asio::error_code&)> done);
  Paths& paths() { return *paths_; }
  void route_cid(std::span<const std::uint8_t> cid, const std::shared_ptr<ConnRecord>& rec);
  void unroute_cid(std::span<const std::uint8_t> cid);
  void forget(const std::shared_ptr<ConnRecord>& rec);
  // `rec` waits for a relay link's room; it is settled again when a relay reports room.
  void wait_for_room(const std::shared_ptr<ConnRecord>& rec);
  void admitted(std::shared_ptr<Connection> conn);
  // Whether `accept` has as many connections waiting as the configuration allows.
  bool accept_queue_full() const;
  // Runs the endpoint's admission hook; admits everyone without one.
  Admission admit(const EndpointId& peer, std::string_view alpn) const {
    return config_.serve.admission ? config_.serve.admission(peer, alpn) : Admission::allow();
  }
  const QuicSettings& settings() const { return settings_; }
  const std::shared_ptr<TlsCredentials>& creds() const { return creds_; }
  bool direct() const { return config_.direct; }
  void count_handshake(int delta) { handshaking_ += delta; }
  bool shut_down() const { return shut_down_; }

 private:
  // The relay at which one of the connected relays knows `id`.
  std::expected<RelayUrl, Error> look_up(const EndpointId& id, Deadline deadline);
  void on_udp(std::span<const std::uint8_t> d, const Udp::endpoint& from);
  void on_relay(std::span<const std::uint8_t> d, const EndpointId& source, const RelayUrl& url);
  void on_datagram(std::span<const std::uint8_t> d, const std::optional<Udp::endpoint>& from,
                   const EndpointId* source, const RelayUrl* url);
  void on_batch_end();
  void on_relay_room();

  EndpointConfig config_;
  SecretKey key_;
  QuicSettings settings_;
  std::shared_ptr<TlsCredentials> creds_;
  asio::io_context io_;
  asio::strand<asio::io_context::executor_type> strand_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  std::vector<std::thread> threads_;
  std::unique_ptr<Paths> paths_;  // strand only, after start()
  std::optional<Udp::endpoint> local_udp_;

  // Strand only.
  std::unordered_map<std::string, std::weak_ptr<ConnRecord>> by_cid_;
  std::map<ConnRecord*, std::shared_ptr<ConnRecord>> records_;
  std::vector<std::weak_ptr<ConnRecord>> dirty_;  // read this batch, to flush at its end
  std::vector<std::weak_ptr<ConnRecord>> waiting_for_room_;
  std::size_t handshaking_ = 0;
  bool shut_down_ = false;  // close() has run on the strand: nothing new starts

  // Guarded by mu_.
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Connection>> accepted_;
  std::optional<RelayUrl> home_;
  std::vector<Udp::endpoint> addresses_;  // the paths' local addresses, for addr()
  bool closed_ = false;
  std::once_flag close_once_;
};

}  // namespace korvo_p2p::internal
