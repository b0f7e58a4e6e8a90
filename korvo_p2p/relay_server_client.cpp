// korvo_p2p/relay_server_client.cpp — one client of the relay: its bounded queue of frames, the
// writer that drains it, the ticker that pings the client and drops it when silent, and its close.
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "korvo_p2p/internal/relay_io.h"
#include "korvo_p2p/internal/relay_server_impl.h"

namespace korvo_p2p {
namespace {

namespace proto = relay_proto;
using asio::ip::tcp;
using asio::ip::udp;
using Clock = std::chrono::steady_clock;
using internal::kNoThrow;
using internal::kReadSize;
using internal::kWriteBatch;

}  // namespace

// Carries frames from the relay to one client and ends that client's connection. enqueue pushes a
// frame and cancels the wake timer, which resumes writer; writer sends the queue in batches, and
// ticker adds pings or closes a client that is late to log in or silent. close sets the closed
// flag and cancels both timers, so that both coroutines wake, see the flag and finish. Nothing
// here takes a lock, so these functions must run on the io_context's thread.
void RelayServer::Impl::enqueue(const std::shared_ptr<Client>& c, std::vector<std::uint8_t> frame) {
  if (c->closed) return pool.give(std::move(frame));
  const auto before = c->queue.bytes();
  if (c->queue.push(std::move(frame), pool)) dropped_frames.fetch_add(1, std::memory_order_relaxed);
  track_queued(before, c->queue.bytes());
  c->wake.cancel();
}

void RelayServer::Impl::track_queued(std::size_t before, std::size_t after) {
  // The counter is unsigned, so the direction is chosen first. A push that evicts a larger frame
  // shrinks the queue: from 2400 to 2200 bytes subtracts 200.
  if (after >= before) {
    queued_bytes.fetch_add(after - before, std::memory_order_relaxed);
  } else {
    queued_bytes.fetch_sub(before - after, std::memory_order_relaxed);
  }
}

void RelayServer::Impl::close(const std::shared_ptr<Client>& c) {
  if (c->closed) return;
  c->closed = true;
  std::error_code ignored;
  c->sock.shutdown(tcp::socket::shutdown_both, ignored);
  c->sock.close(ignored);
  c->wake.cancel();
  c->ticker.cancel();
  track_queued(c->queue.bytes(), 0);
  c->queue.clear(pool);
  if (c->id) {
    auto it = clients.find(*c->id);
    // The slot may belong to a newer login of the same id, which must stay.
    if (it != clients.end() && it->second == c) clients.erase(it);
  }
}

void RelayServer::Impl::refuse(const std::shared_ptr<Client>& c, std::string reason) {
  enqueue(c, proto::encode(proto::Refused{std::move(reason)}));
  // The writer looks at this flag only once the queue is empty, so the reason is sent before the
  // close.
  c->close_when_flushed = true;
}

asio::awaitable<void> RelayServer::Impl::writer(std::shared_ptr<Client> c) {
  std::vector<std::vector<std::uint8_t>> batch;
  std::vector<asio::const_buffer> buffers;
  batch.reserve(kWriteBatch);
  buffers.reserve(kWriteBatch);
  while (!c->closed) {
    if (c->queue.empty()) {
      if (c->close_when_flushed) break;
      // This timer serves as a signal: it does not expire by itself, and only a cancel ends the
      // wait.
      c->wake.expires_at(Clock::time_point::max());
      co_await c->wake.async_wait(kNoThrow);
      continue;
    }
    batch.clear();
    buffers.clear();
    const auto before = c->queue.bytes();
    while (!c->queue.empty() && batch.size() < kWriteBatch) batch.push_back(c->queue.pop());
    track_queued(before, c->queue.bytes());
    for (const auto& f : batch) buffers.emplace_back(asio::buffer(f));
    auto [ec, n] = co_await asio::async_write(c->sock, buffers, kNoThrow);
    // The buffers point into these frames, so they go back to the pool only after the write has
    // ended.
    for (auto& f : batch) pool.give(std::move(f));
    if (ec) break;
  }
  close(c);
}

asio::awaitable<void> RelayServer::Impl::ticker(std::shared_ptr<Client> c) {
  const auto started = Clock::now();
  std::uint64_t sequence = 0;
  while (!c->closed) {
    c->ticker.expires_after(c->id ? config.ping_interval
                                  : std::min(config.ping_interval, config.handshake_timeout));
    co_await c->ticker.async_wait(kNoThrow);
    if (c->closed) break;
    const auto now = Clock::now();
    if (!c->id) {
      if (now - started >= config.handshake_timeout) close(c);
      continue;
    }
    // Silence is noticed only at a tick, so with the default 15 s and 30 s a client may last up to
    // about 45 s.
    if (now - c->last_heard >= config.silent_timeout) {
      close(c);
      break;
    }
    proto::PingData data{};
    ++sequence;
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<std::uint8_t>(sequence >> (8 * i));
    enqueue(c, proto::encode(proto::Ping{data}));
  }
}

}  // namespace korvo_p2p
