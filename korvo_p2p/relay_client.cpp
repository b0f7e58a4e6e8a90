// korvo_p2p/relay_client.cpp — the client side of korvo-relay/1 on Asio coroutines. One link at
// a time: resolve, connect, TLS when the URL asks for it, the HTTP upgrade, the login, then a
// reader, a writer and a pinger until the link drops; then a back-off wait and the next link.
// Everything but the public entry points runs on the caller's strand; the link's I/O, writer and
// ticker are in relay_client_link.cpp, its connecting and upgrade in relay_client_connect.cpp.
#include "korvo_p2p/relay_client.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "korvo_p2p/internal/relay_client_impl.h"
#include "korvo_p2p/internal/relay_io.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {
namespace {

namespace proto = relay_proto;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using internal::kNoThrow;
using internal::kReadSize;
using internal::kWriteBatch;

// Lookups waiting for an answer on one link; more are answered "absent" at once rather than
// kept without bound.
constexpr std::size_t kMaxPendingLookups = 1024;

// A relay's refusal reason is the peer's text: printable ASCII only in our error texts.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 200)) out.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  return out;
}

}  // namespace

// Inline, as when it was defined in the class: otherwise GCC 12 at -O2 takes the coroutine
// frame's sized delete for a mismatched one (-Wmismatched-new-delete). Only `run` calls it.
inline asio::awaitable<void> RelayClient::Impl::run_link(std::shared_ptr<Link> l) {
  asio::co_spawn(strand, ticker(shared_from_this(), l), asio::detached);
  if (auto err = co_await connect_socket(*l)) co_return l->close(*err);
  if (l->closed) co_return;
  if (url.tls()) {
    if (auto err = co_await tls_handshake(*l)) co_return l->close(*err);
  }

  if (auto err = co_await upgrade(*l)) co_return l->close(*err);

  auto challenge = co_await next_frame(*l);
  if (!challenge) co_return l->close(challenge.error());
  const auto* c = std::get_if<proto::Challenge>(&*challenge);
  if (!c) co_return l->close("the relay did not send a challenge");
  l->control.push_back(
      proto::encode(proto::Auth{key.public_id(), key.sign(proto::auth_message(c->nonce)), secret}));
  asio::co_spawn(strand, writer(shared_from_this(), l), asio::detached);

  auto answer = co_await next_frame(*l);
  if (!answer) co_return l->close(answer.error());
  if (const auto* r = std::get_if<proto::Refused>(&*answer)) {
    co_return l->close(fmt::format("relay refused: {}", printable(r->reason)));
  }
  if (!std::holds_alternative<proto::Welcome>(*answer)) {
    co_return l->close("the relay did not welcome the login");
  }
  l->welcomed = true;
  l->last_heard = Clock::now();
  l->wake.cancel();
  l->ticker.cancel();  // from the handshake deadline to the ping schedule
  is_connected = true;
  if (!stopped && callbacks.on_state) callbacks.on_state(true, std::string());

  bool delivered = false;  // datagrams went out since the last batch end
  while (!l->closed) {
    while (true) {
      auto raw = l->reader.next_raw();
      if (!raw) co_return l->close(raw.error().message());
      if (!*raw) break;
      l->last_heard = Clock::now();
      delivered =
          delivered || static_cast<proto::FrameType>((*raw)->type) == proto::FrameType::Recv;
      if (auto err = dispatch(*l, **raw)) co_return l->close(*err);
      if (l->closed) co_return;
    }
    if (std::exchange(delivered, false) && !stopped && callbacks.on_batch_end) {
      callbacks.on_batch_end();
    }
    // Straight into the reader's buffer: a datagram is not copied on its way in.
    const auto room = l->reader.prepare(kReadSize);
    auto n = co_await read_some(*l, room);
    if (!n) co_return l->close(n.error());
    l->reader.commit(*n);
  }
}

std::optional<std::string> RelayClient::Impl::dispatch(Link& l, const proto::RawFrame& raw) {
  const auto type = static_cast<proto::FrameType>(raw.type);
  if (type == proto::FrameType::Recv) {
    if (raw.body.size() < EndpointId::kSize ||
        raw.body.size() - EndpointId::kSize > proto::kMaxDatagram) {
      return "bad relay frame: datagram frame is malformed";
    }
    EndpointId::Bytes src{};
    std::copy_n(raw.body.begin(), src.size(), src.begin());
    if (!stopped && callbacks.on_datagram) {
      callbacks.on_datagram(EndpointId::from_bytes(src), raw.body.subspan(EndpointId::kSize));
    }
    return std::nullopt;
  }
  auto frame = proto::decode(raw.type, raw.body);
  if (!frame) return frame.error().message();
  if (const auto* p = std::get_if<proto::Ping>(&*frame)) {
    l.control.push_back(proto::encode(proto::Pong{p->data}));
    l.wake.cancel();
  } else if (std::holds_alternative<proto::Pong>(*frame)) {
    // last_heard is already updated
  } else if (const auto* g = std::get_if<proto::Gone>(&*frame)) {
    if (!stopped && callbacks.on_gone) callbacks.on_gone(g->id);
  } else if (const auto* f = std::get_if<proto::Found>(&*frame)) {
    auto [first, last] = lookups.equal_range(f->id);
    std::vector<std::function<void(bool)>> done;
    for (auto it = first; it != last; ++it) done.push_back(std::move(it->second));
    lookups.erase(first, last);
    for (auto& d : done) d(f->present);
  } else if (const auto* r = std::get_if<proto::Refused>(&*frame)) {
    return fmt::format("relay refused: {}", printable(r->reason));
  } else {
    return "the relay sent an unexpected frame";
  }
  return std::nullopt;
}

void RelayClient::Impl::fail_lookups() {
  auto pending = std::move(lookups);
  lookups.clear();
  for (auto& [id, done] : pending) done(false);
}

asio::awaitable<void> RelayClient::Impl::run([[maybe_unused]] std::shared_ptr<Impl> self) {
  auto backoff = timing.backoff_initial;
  while (!stopped) {
    link = std::make_shared<Link>(strand);
    auto l = link;
    co_await run_link(l);
    l->close("closed");
    const bool was_welcomed = l->welcomed;
    is_connected = false;
    connected_to.reset();
    fail_lookups();
    if (stopped) break;
    if (callbacks.on_state) callbacks.on_state(false, l->error);
    // A link that worked earns a quick retry; a refusal does not, so that two processes
    // sharing one key do not take the relay's slot from each other as fast as they can.
    if (was_welcomed && !l->error.starts_with("relay refused: ")) {
      backoff = timing.backoff_initial;
    }
    backoff_timer.expires_after(backoff);
    co_await backoff_timer.async_wait(kNoThrow);
    backoff = std::min(backoff * 2, timing.backoff_max);
  }
  link.reset();
}

std::shared_ptr<RelayClient> RelayClient::start(asio::any_io_executor strand, RelayUrl url,
                                                const SecretKey& key,
                                                std::optional<std::string> secret,
                                                RelayClientCallbacks callbacks,
                                                RelayClientTiming timing) {
  auto impl = std::make_shared<Impl>(strand, std::move(url), key.clone(), std::move(secret),
                                     std::move(callbacks), timing);
  asio::co_spawn(strand, impl->run(impl), asio::detached);
  return std::make_shared<RelayClient>(std::move(impl));
}

RelayClient::RelayClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

RelayClient::~RelayClient() { stop(); }

void RelayClient::send(const EndpointId& destination, std::span<const std::uint8_t> datagram) {
  if (datagram.size() > relay_proto::kMaxDatagram || impl_->stopped) return;
  bool wake = false;
  {
    std::scoped_lock lock(impl_->out_mu);
    if (impl_->outgoing_frames >= kMaxQueuedDatagrams) impl_->drop_oldest_datagram();
    relay_proto::append_datagram_frame(impl_->outgoing, relay_proto::FrameType::Send, destination,
                                       datagram);
    ++impl_->outgoing_frames;
    wake = std::exchange(impl_->writer_idle, false);
  }
  // Only a sleeping writer needs the strand's attention; a busy one takes the queue next.
  if (wake) asio::post(impl_->strand, [impl = impl_] { impl->wake_writer(); });
}

std::size_t RelayClient::room() const {
  std::scoped_lock lock(impl_->out_mu);
  const std::size_t free =
      kMaxQueuedDatagrams - std::min(impl_->outgoing_frames, kMaxQueuedDatagrams);
  if (free == 0) impl_->room_wanted = true;
  return free;
}

void RelayClient::lookup(const EndpointId& id, std::function<void(bool present)> done) {
  asio::post(impl_->strand, [impl = impl_, id, done = std::move(done)]() mutable {
    auto& l = impl->link;
    if (impl->stopped || !l || !l->welcomed || l->closed ||
        impl->lookups.size() >= kMaxPendingLookups) {
      done(false);
      return;
    }
    impl->lookups.emplace(id, std::move(done));
    l->control.push_back(relay_proto::encode(relay_proto::Lookup{id}));
    l->wake.cancel();
  });
}

bool RelayClient::connected() const { return impl_->is_connected; }

std::optional<asio::ip::udp::endpoint> RelayClient::probe_address() const {
  return impl_->connected_to;
}

const RelayUrl& RelayClient::url() const { return impl_->url; }

void RelayClient::stop() {
  if (impl_->stopped.exchange(true)) return;
  impl_->is_connected = false;
  asio::post(impl_->strand, [impl = impl_] {
    if (impl->link) impl->link->close("stopped");
    impl->backoff_timer.cancel();
    std::scoped_lock lock(impl->out_mu);
    impl->outgoing.clear();
    impl->outgoing_frames = 0;
    impl->fail_lookups();
  });
}

}  // namespace korvo_p2p
