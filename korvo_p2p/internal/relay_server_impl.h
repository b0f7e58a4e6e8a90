// korvo_p2p/internal/relay_server_impl.h — the relay's state on its one io thread and the steps
// of serving a client: relay_server_client.cpp holds each client's queue, writer and ticker;
// relay_server.cpp the accepting, the login and the routing of frames.
#pragma once

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "korvo_p2p/internal/frame_queue.h"
#include "korvo_p2p/relay_proto.h"
#include "korvo_p2p/relay_server.h"

namespace korvo_p2p {

struct RelayServer::Impl {
  struct Client : std::enable_shared_from_this<Client> {
    Client(asio::ip::tcp::socket s, std::size_t max_queued)
        : sock(std::move(s)),
          wake(sock.get_executor()),
          ticker(sock.get_executor()),
          queue(max_queued) {}
    asio::ip::tcp::socket sock;
    asio::steady_timer wake;    // cancelled to wake the writer
    asio::steady_timer ticker;  // pings and the silence check
    internal::FrameQueue queue;
    std::optional<EndpointId> id;  // set once welcomed
    std::chrono::steady_clock::time_point last_heard = std::chrono::steady_clock::now();
    bool closed = false;
    bool close_when_flushed = false;
  };

  RelayServerConfig config;
  asio::io_context ctx{1};
  asio::ip::tcp::acceptor acceptor{ctx};
  asio::ip::udp::socket probe_socket{ctx};
  std::unordered_map<EndpointId, std::shared_ptr<Client>> clients;  // io thread only
  asio::ip::tcp::endpoint bound;  // set before the thread starts, then only read
  std::thread thread;
  internal::FramePool pool;  // io thread only
  // Written by the io thread, read by stats().
  std::atomic<std::uint64_t> forwarded_frames{0};
  std::atomic<std::uint64_t> forwarded_bytes{0};
  std::atomic<std::uint64_t> dropped_frames{0};
  std::atomic<std::uint64_t> queued_bytes{0};

  explicit Impl(RelayServerConfig c) : config(std::move(c)) {}

  void enqueue(const std::shared_ptr<Client>& c, std::vector<std::uint8_t> frame);

  void track_queued(std::size_t before, std::size_t after);

  void close(const std::shared_ptr<Client>& c);

  // Sends the refusal and closes once it is written.
  void refuse(const std::shared_ptr<Client>& c, std::string reason);

  asio::awaitable<void> accept_loop();

  asio::awaitable<void> probe_loop();

  asio::awaitable<void> writer(std::shared_ptr<Client> c);

  asio::awaitable<void> ticker(std::shared_ptr<Client> c);

  // Reads the HTTP head; the bytes after it stay in `reader`.
  asio::awaitable<bool> upgrade(const std::shared_ptr<Client>& c, relay_proto::FrameReader& reader);

  // The login: a refusal reason, or none when welcomed.
  std::optional<std::string> check_auth(const relay_proto::Frame& frame,
                                        const relay_proto::Nonce& nonce);

  void welcome(const std::shared_ptr<Client>& c, const EndpointId& id);

  // One frame of a welcomed client; false when the client broke the protocol.
  bool handle(const std::shared_ptr<Client>& c, const relay_proto::RawFrame& raw);

  asio::awaitable<void> serve(std::shared_ptr<Client> c);
};

}  // namespace korvo_p2p
