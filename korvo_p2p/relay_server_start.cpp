// korvo_p2p/relay_server_start.cpp — the relay's life: binding its TCP listener and UDP probe
// socket, the thread that runs its io_context, the loops that accept clients and answer probes,
// and the stop that closes every client before the thread is joined.
#include "korvo_p2p/relay_server.h"

#include <pthread.h>
#include <sodium.h>
#include <time.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <thread>

#include <fmt/format.h>

#include "korvo_client/thread_name.h"
#include "korvo_p2p/internal/relay_io.h"
#include "korvo_p2p/internal/relay_server_impl.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {
namespace {

namespace proto = relay_proto;
using asio::ip::tcp;
using asio::ip::udp;
using internal::kNoThrow;

}  // namespace

// Brings the relay up, runs its two socket loops and takes it down again. start binds TCP first,
// reuses the port it got for UDP, and only then spawns the loops and the thread that runs them.
// From then on sockets and clients belong to that thread, so the destructor posts the teardown to
// it and joins. Other threads get their answers from atomic counters and from the bound address,
// which is set before the thread exists.
asio::awaitable<void> RelayServer::Impl::accept_loop() {
  while (acceptor.is_open()) {
    auto [ec, sock] = co_await acceptor.async_accept(kNoThrow);
    if (ec) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
      continue;  // a failed accept (out of descriptors, a reset) must not stop the relay
    }
    std::error_code ignored;
    sock.set_option(tcp::no_delay(true), ignored);
    auto client = std::make_shared<Client>(std::move(sock), config.max_queued_frames);
    asio::co_spawn(ctx, serve(client), asio::detached);
  }
}

asio::awaitable<void> RelayServer::Impl::probe_loop() {
  std::array<std::uint8_t, 64> buf{};
  udp::endpoint from;
  while (probe_socket.is_open()) {
    auto [ec, n] = co_await probe_socket.async_receive_from(asio::buffer(buf), from, kNoThrow);
    if (ec) {
      if (ec == asio::error::operation_aborted || !probe_socket.is_open()) co_return;
      continue;
    }
    const auto tx = proto::parse_probe(std::span(buf.data(), n));
    // A datagram that does not parse as a probe gets no answer at all.
    if (!tx) continue;
    const auto reply = proto::encode_probe_reply({*tx, from});
    std::error_code send_ec;
    probe_socket.send_to(asio::buffer(reply), from, 0, send_ec);  // UDP: never blocks long
  }
}

std::expected<std::unique_ptr<RelayServer>, Error> RelayServer::start(RelayServerConfig config) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) return std::unexpected(Error::transport("relay", "no random source"));
  auto impl = std::make_unique<Impl>(std::move(config));
  std::error_code ec;
  // Reads ec by reference, so it must be called before another operation overwrites the error. It
  // names the configured address, since the bound one may not be known yet.
  const auto fail = [&](std::string_view what) {
    return std::unexpected(Error::transport(
        "relay", fmt::format("cannot {} {}: {}", what,
                             fmt::format("{}:{}", impl->config.listen.address().to_string(),
                                         impl->config.listen.port()),
                             ec.message())));
  };
  impl->acceptor.open(impl->config.listen.protocol(), ec);
  if (ec) return fail("listen on");
  // Lets a restarted relay bind its port again while old connections linger in TIME_WAIT.
  impl->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  impl->acceptor.bind(impl->config.listen, ec);
  if (ec) return fail("listen on");
  impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail("listen on");
  // With a configured port of 0 the system picks one, say 54321; the UDP socket below must then
  // ask for 54321 and not for 0.
  const auto bound = impl->acceptor.local_endpoint(ec);
  if (ec) return fail("listen on");
  impl->bound = bound;
  impl->probe_socket.open(bound.protocol() == tcp::v4() ? udp::v4() : udp::v6(), ec);
  // Skipped when open failed, so that ec still holds the first error.
  if (!ec) impl->probe_socket.bind(udp::endpoint(bound.address(), bound.port()), ec);
  if (ec) return fail("bind the probe socket on");

  // The Impl stays at the same heap address when its unique_ptr moves into the RelayServer, so
  // this pointer remains valid for the loops and the thread.
  Impl* raw = impl.get();
  // Both loops are spawned before the thread starts, because run() returns at once when the
  // context has no work.
  asio::co_spawn(raw->ctx, raw->accept_loop(), asio::detached);
  asio::co_spawn(raw->ctx, raw->probe_loop(), asio::detached);
  raw->thread = std::thread([raw] {
    korvo_client::thread_name::set_current(raw->config.thread_name);
    raw->ctx.run();
  });
  return std::make_unique<RelayServer>(std::move(impl));
}

RelayServer::RelayServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RelayServer::~RelayServer() {
  if (!impl_) return;
  asio::post(impl_->ctx, [impl = impl_.get()] {
    std::error_code ignored;
    impl->acceptor.close(ignored);
    impl->probe_socket.close(ignored);
    // close erases the client from the map, which would invalidate an iteration over the map
    // itself; the copy also keeps the clients alive meanwhile.
    auto clients = impl->clients;
    for (auto& [id, c] : clients) impl->close(c);
    impl->ctx.stop();
  });
  // The posted teardown and the thread use the Impl through raw pointers, so the join must come
  // before impl_ is destroyed.
  if (impl_->thread.joinable()) impl_->thread.join();
}

RelayServer::Stats RelayServer::stats() const {
  Stats s;
  // Relaxed loads make each counter valid by itself; the four together are not a snapshot of one
  // moment.
  s.forwarded_frames = impl_->forwarded_frames.load(std::memory_order_relaxed);
  s.forwarded_bytes = impl_->forwarded_bytes.load(std::memory_order_relaxed);
  s.dropped_frames = impl_->dropped_frames.load(std::memory_order_relaxed);
  s.queued_bytes = impl_->queued_bytes.load(std::memory_order_relaxed);
  clockid_t clock{};
  timespec ts{};
  // If either call fails, cpu_time stays zero.
  if (pthread_getcpuclockid(impl_->thread.native_handle(), &clock) == 0 &&
      clock_gettime(clock, &ts) == 0) {
    s.cpu_time = std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
  }
  return s;
}

asio::ip::tcp::endpoint RelayServer::local_endpoint() const { return impl_->bound; }

std::string RelayServer::url() const {
  const auto ep = local_endpoint();
  const auto addr = ep.address();
  return addr.is_v6() ? fmt::format("http://[{}]:{}/", addr.to_string(), ep.port())
                      : fmt::format("http://{}:{}/", addr.to_string(), ep.port());
}

}  // namespace korvo_p2p
