// korvo_p2p/relay_server.cpp — the relay's event loop: one io_context on one thread, a
// coroutine per client that reads and answers its frames, a writer per client that drains its
// bounded queue, and a timer per client that pings it and drops it when silent (those two and
// the queue are in relay_server_client.cpp). Starting and stopping the relay, and its accept and
// probe loops, are in relay_server_start.cpp.
#include "korvo_p2p/relay_server.h"

#include <sodium.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <unordered_map>

#include "korvo_p2p/internal/frame_queue.h"
#include "korvo_p2p/internal/relay_io.h"
#include "korvo_p2p/internal/relay_server_impl.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {
namespace {

namespace proto = relay_proto;
using Clock = std::chrono::steady_clock;
using internal::kNoThrow;
using internal::kReadSize;
using internal::kWriteBatch;

// The secret is compared through fixed-size digests so that the comparison takes the same time
// whatever the lengths and contents: no timing tells how much of a guess was right.
bool secret_matches(const std::string& expected, const std::string& given) {
  std::array<std::uint8_t, crypto_generichash_BYTES> a{};
  std::array<std::uint8_t, crypto_generichash_BYTES> b{};
  crypto_generichash(a.data(), a.size(), reinterpret_cast<const unsigned char*>(expected.data()),
                     expected.size(), nullptr, 0);
  crypto_generichash(b.data(), b.size(), reinterpret_cast<const unsigned char*>(given.data()),
                     given.size(), nullptr, 0);
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

asio::awaitable<bool> RelayServer::Impl::upgrade(const std::shared_ptr<Client>& c,
                                                 proto::FrameReader& reader) {
  std::string head;
  std::array<char, 2048> buf{};
  std::size_t end = std::string::npos;
  while (end == std::string::npos) {
    auto [ec, n] = co_await c->sock.async_read_some(asio::buffer(buf), kNoThrow);
    if (ec) co_return false;
    head.append(buf.data(), n);
    end = head.find("\r\n\r\n");
    if (end == std::string::npos && head.size() > proto::kMaxHttpHead) {
      const auto answer = proto::upgrade_response(400);
      co_await asio::async_write(c->sock, asio::buffer(answer), kNoThrow);
      co_return false;
    }
  }
  const auto rest = std::span(reinterpret_cast<const std::uint8_t*>(head.data()) + end + 4,
                              head.size() - end - 4);
  reader.feed(rest);
  const int status = proto::check_upgrade_request(std::string_view(head).substr(0, end + 4));
  const auto answer = proto::upgrade_response(status);
  auto [ec, n] = co_await asio::async_write(c->sock, asio::buffer(answer), kNoThrow);
  co_return !ec && status == 101;
}

std::optional<std::string> RelayServer::Impl::check_auth(const proto::Frame& frame,
                                                         const proto::Nonce& nonce) {
  const auto* auth = std::get_if<proto::Auth>(&frame);
  if (!auth) return "expected a login";
  if (!auth->id.is_valid() || !verify(auth->id, proto::auth_message(nonce), auth->signature)) {
    return "authentication failed";
  }
  if (config.secret) {
    if (!auth->secret) return "relay secret required";
    if (!secret_matches(*config.secret, *auth->secret)) return "wrong relay secret";
  }
  return std::nullopt;
}

void RelayServer::Impl::welcome(const std::shared_ptr<Client>& c, const EndpointId& id) {
  auto& slot = clients[id];
  if (slot && slot != c) {
    auto older = slot;
    older->id.reset();  // it no longer owns the slot
    refuse(older, "replaced by a newer login");
  }
  slot = c;
  c->id = id;
  enqueue(c, proto::encode(proto::Welcome{}));
}

bool RelayServer::Impl::handle(const std::shared_ptr<Client>& c, const proto::RawFrame& raw) {
  switch (static_cast<proto::FrameType>(raw.type)) {
    case proto::FrameType::Send: {
      if (raw.body.size() < EndpointId::kSize ||
          raw.body.size() - EndpointId::kSize > proto::kMaxDatagram) {
        return false;
      }
      EndpointId::Bytes dest{};
      std::copy_n(raw.body.begin(), dest.size(), dest.begin());
      const auto it = clients.find(EndpointId::from_bytes(dest));
      if (it == clients.end()) {
        enqueue(c, proto::encode(proto::Gone{EndpointId::from_bytes(dest)}));
        return true;
      }
      // The source is always the id this connection proved, never anything the sender wrote.
      const auto datagram = raw.body.subspan(EndpointId::kSize);
      auto out = pool.take();
      proto::append_datagram_frame(out, proto::FrameType::Recv, *c->id, datagram);
      forwarded_frames.fetch_add(1, std::memory_order_relaxed);
      forwarded_bytes.fetch_add(datagram.size(), std::memory_order_relaxed);
      enqueue(it->second, std::move(out));
      return true;
    }
    case proto::FrameType::Ping: {
      auto f = proto::decode(raw.type, raw.body);
      if (!f) return false;
      enqueue(c, proto::encode(proto::Pong{std::get<proto::Ping>(*f).data}));
      return true;
    }
    case proto::FrameType::Pong:
      return raw.body.size() == proto::kPingSize;
    case proto::FrameType::Lookup: {
      auto f = proto::decode(raw.type, raw.body);
      if (!f) return false;
      const auto& id = std::get<proto::Lookup>(*f).id;
      enqueue(c, proto::encode(proto::Found{id, clients.contains(id)}));
      return true;
    }
    default:
      return false;  // frames only the relay sends, a second login, unknown types
  }
}

asio::awaitable<void> RelayServer::Impl::serve(std::shared_ptr<Client> c) {
  asio::co_spawn(ctx, ticker(c), asio::detached);
  proto::FrameReader reader;
  if (!co_await upgrade(c, reader)) {
    close(c);
    co_return;
  }
  proto::Nonce nonce{};
  randombytes_buf(nonce.data(), nonce.size());
  enqueue(c, proto::encode(proto::Challenge{nonce}));
  asio::co_spawn(ctx, writer(c), asio::detached);

  while (!c->closed) {
    bool more = true;
    while (more && !c->closed) {
      auto raw = reader.next_raw();
      if (!raw) {
        close(c);
        co_return;
      }
      if (!*raw) {
        more = false;
        break;
      }
      c->last_heard = Clock::now();
      if (!c->id) {
        if (c->close_when_flushed) continue;  // refused: ignore the rest
        auto frame = proto::decode((*raw)->type, (*raw)->body);
        if (!frame) {
          close(c);
          co_return;
        }
        if (auto reason = check_auth(*frame, nonce)) {
          refuse(c, *reason);
        } else {
          welcome(c, std::get<proto::Auth>(*frame).id);
        }
        continue;
      }
      if (!handle(c, **raw)) {
        close(c);
        co_return;
      }
    }
    const auto room = reader.prepare(kReadSize);
    auto [ec, n] =
        co_await c->sock.async_read_some(asio::buffer(room.data(), room.size()), kNoThrow);
    if (ec) break;
    reader.commit(n);
  }
  close(c);
}

}  // namespace korvo_p2p
