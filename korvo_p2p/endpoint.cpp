// korvo_p2p/endpoint.cpp — the endpoint: its threads and strand, binding and closing, dialling
// and accepting, and the routing of each datagram to its connection's record.
#include "korvo_p2p/endpoint.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "korvo_client/thread_name.h"
#include "korvo_p2p/internal/conn_record.h"
#include "korvo_p2p/internal/endpoint_core.h"
#include "korvo_p2p/internal/quic_handles.h"
#include "korvo_p2p/internal/tls.h"
#include "korvo_p2p/paths.h"
#include "korvo_p2p/quic.h"
#include "korvo_p2p/ticket.h"

namespace korvo_p2p {
namespace internal {
namespace {

// Connections still in their handshake; a flood of Initials beyond this is dropped, so that
// strangers cannot make the endpoint hold unbounded TLS state.
constexpr std::size_t kMaxHandshaking = 256;

std::string cid_key(std::span<const std::uint8_t> cid) { return {cid.begin(), cid.end()}; }

Error endpoint_closed() { return Error::Closed{{CloseReason::Origin::EndpointClosed, 0, {}}}; }

enum class Wait { Ready, Closed, TimedOut };

// Waits for an answer from the strand. It answers soon; only the endpoint closing meanwhile, or
// the deadline, ends the wait without one.
template <class T>
Wait wait_for_strand(std::future<T>& future, Deadline deadline, std::mutex& mu, const bool& closed) {
  while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    if (deadline && std::chrono::steady_clock::now() >= *deadline) {
      return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? Wait::Ready
                                                                                  : Wait::TimedOut;
    }
    std::scoped_lock lock(mu);
    if (closed) return Wait::Closed;
  }
  return Wait::Ready;
}

}  // namespace

EndpointCore::EndpointCore(EndpointConfig config)
    : config_(std::move(config)), key_(config_.key.clone()), strand_(asio::make_strand(io_)) {
  settings_.max_incoming_bidi_streams = config_.serve.max_incoming_bidi_streams;
}

EndpointCore::~EndpointCore() { close(); }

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

void EndpointCore::close() {
  std::call_once(close_once_, [this] {
    {
      std::scoped_lock lock(mu_);
      closed_ = true;
    }
    cv_.notify_all();
    bool on_own_thread = false;
    for (const auto& t : threads_) on_own_thread |= t.get_id() == std::this_thread::get_id();
    auto shut = [this] {
      shut_down_ = true;
      for (auto& [ptr, rec] : std::map(records_)) {
        {
          std::scoped_lock lock(rec->shared_->mu);
          if (!rec->shared_->closed) {
            rec->shared_->closed = CloseReason{CloseReason::Origin::EndpointClosed, 0, {}};
          }
          if (!rec->established_ && !rec->shared_->failure) {
            rec->shared_->failure = Error(Error::Closed{*rec->shared_->closed});
          }
        }
        rec->shared_->wake_all();
        if (!rec->quic_->close_reason()) rec->quic_->close(0, "endpoint closed", rec->sink());
        rec->finished_ = true;
        rec->timer_.cancel();
      }
      records_.clear();
      by_cid_.clear();
      if (paths_) paths_->close();
    };
    if (threads_.empty()) {
      shut();
      return;
    }
    if (on_own_thread) {
      shut();
    } else {
      std::promise<void> done;
      asio::post(strand_, [&] {
        shut();
        done.set_value();
      });
      done.get_future().wait();
    }
    work_.reset();
    io_.stop();
    for (auto& t : threads_) {
      if (t.get_id() == std::this_thread::get_id()) {
        t.detach();
      } else {
        t.join();
      }
    }
    threads_.clear();
    if (!on_own_thread) {
      // Run what was still queued (cancelled timers, late posts): each finds the endpoint shut
      // and lets go of what it holds, so no connection keeps the endpoint alive.
      io_.restart();
      io_.poll();
    }
  });
}

EndpointAddr EndpointCore::addr() const {
  EndpointAddr a{key_.public_id(), std::nullopt, {}};
  std::scoped_lock lock(mu_);
  a.relay = home_;
  a.direct = addresses_;
  return a;
}

std::expected<void, Error> EndpointCore::wait_home_relay(Deadline deadline) {
  if (effective_relays(config_.relays).empty()) return {};
  std::unique_lock lock(mu_);
  auto ready = [&] { return home_.has_value() || closed_; };
  if (deadline) {
    cv_.wait_until(lock, *deadline, ready);
  } else {
    cv_.wait(lock, ready);
  }
  if (home_) return {};
  if (closed_) return std::unexpected(endpoint_closed());
  return std::unexpected(Error::TimedOut{"waiting for a home relay"});
}

std::expected<RelayUrl, Error> EndpointCore::look_up(const EndpointId& id, Deadline deadline) {
  if (effective_relays(config_.relays).empty()) {
    return std::unexpected(Error::invalid("the address has neither a relay nor a direct address"));
  }
  // Relays that are still connecting get until the deadline, or without one as long as a
  // handshake gets, so that a dial with every relay down fails as one to a silent peer does.
  // The lookup then asks those that made it, and says the id is unknown when none did.
  (void)wait_home_relay(deadline ? deadline
                                 : Deadline(std::chrono::steady_clock::now() +
                                            settings_.handshake_timeout));
  using Answer = std::optional<RelayUrl>;
  auto answer = std::make_shared<std::promise<Answer>>();
  auto future = answer->get_future();
  asio::post(strand_, [self = shared_from_this(), id, answer] {
    if (self->shut_down_) {
      answer->set_value(std::nullopt);
      return;
    }
    self->paths_->lookup(id, [answer](Answer at) { answer->set_value(std::move(at)); });
  });
  switch (wait_for_strand(future, deadline, mu_, closed_)) {
    case Wait::Closed:
      return std::unexpected(endpoint_closed());
    case Wait::TimedOut:
      return std::unexpected(Error::TimedOut{"looking up the endpoint " + id.to_string()});
    case Wait::Ready:
      break;
  }
  auto at = future.get();
  if (!at) {
    return std::unexpected(Error::invalid("no connected relay knows the endpoint " + id.to_string()));
  }
  return std::move(*at);
}

std::expected<std::shared_ptr<Connection>, Error> EndpointCore::connect(const EndpointAddr& addr,
                                                                        std::string_view alpn,
                                                                        Deadline deadline) {
  if (!addr.id.is_valid()) return std::unexpected(Error::invalid("invalid endpoint id"));
  {
    std::scoped_lock lock(mu_);
    if (closed_) return std::unexpected(endpoint_closed());
  }
  Route route;
  route.peer = addr.id;
  route.relay = addr.relay;
  if (config_.direct) route.candidates = addr.direct;
  if (route.candidates.empty() && !route.relay) {
    auto found = look_up(addr.id, deadline);
    if (!found) return std::unexpected(found.error());
    route.relay = std::move(*found);
  }
  auto shared = std::make_shared<ConnShared>();
  auto self = shared_from_this();
  using Made = std::expected<std::shared_ptr<ConnLink>, Error>;
  auto made = std::make_shared<std::promise<Made>>();
  auto future = made->get_future();
  asio::post(strand_, [self, shared, route, made, id = addr.id, alpn = std::string(alpn)] {
    if (self->shut_down_) {
      made->set_value(std::unexpected(endpoint_closed()));
      return;
    }
    auto rec = std::make_shared<ConnRecord>(self, shared, route);
    auto quic = QuicConnection::client(self->creds_, id, alpn, *rec, self->settings_);
    if (!quic) {
      made->set_value(std::unexpected(quic.error()));
      return;
    }
    rec->quic_ = std::move(*quic);
    rec->link_ = std::make_shared<Link>(self, rec);
    self->records_[rec.get()] = rec;
    for (const auto& cid : rec->quic_->source_ids()) self->route_cid(cid, rec);
    made->set_value(rec->link_);
    rec->settle();
    // After the first flight: a call-me-maybe through the relay then follows the Initial, so
    // that the peer knows the connection when it arrives.
    rec->attach_paths();
  });
  if (wait_for_strand(future, std::nullopt, mu_, closed_) == Wait::Closed) {
    return std::unexpected(endpoint_closed());
  }
  auto made_link = future.get();
  if (!made_link) return std::unexpected(made_link.error());
  std::shared_ptr<ConnLink> link = *made_link;

  std::unique_lock lock(shared->mu);
  auto ready = [&] { return shared->established || shared->failure.has_value(); };
  bool in_time = deadline ? shared->cv.wait_until(lock, *deadline, ready)
                          : (shared->cv.wait(lock, ready), true);
  if (shared->established) {
    lock.unlock();
    return make_connection(shared, link);
  }
  if (shared->failure) return std::unexpected(*shared->failure);
  (void)in_time;
  lock.unlock();
  link->close(0, "connect timed out");
  return std::unexpected(Error::TimedOut{"connecting"});
}

std::expected<std::shared_ptr<Connection>, Error> EndpointCore::accept(Deadline deadline) {
  std::unique_lock lock(mu_);
  auto ready = [&] { return !accepted_.empty() || closed_; };
  if (deadline) {
    cv_.wait_until(lock, *deadline, ready);
  } else {
    cv_.wait(lock, ready);
  }
  if (closed_) return std::unexpected(endpoint_closed());
  if (accepted_.empty()) return std::unexpected(Error::TimedOut{"accepting a connection"});
  auto conn = std::move(accepted_.front());
  accepted_.pop_front();
  return conn;
}

bool EndpointCore::accept_queue_full() const {
  std::scoped_lock lock(mu_);
  return accepted_.size() >= config_.accept_queue;
}

void EndpointCore::admitted(std::shared_ptr<Connection> conn) {
  {
    std::scoped_lock lock(mu_);
    accepted_.push_back(std::move(conn));
  }
  cv_.notify_all();
}

void EndpointCore::route_cid(std::span<const std::uint8_t> cid,
                             const std::shared_ptr<ConnRecord>& rec) {
  by_cid_[cid_key(cid)] = rec;
}

void EndpointCore::unroute_cid(std::span<const std::uint8_t> cid) { by_cid_.erase(cid_key(cid)); }

void EndpointCore::forget(const std::shared_ptr<ConnRecord>& rec) {
  // The client's first destination id, which we never handed out, may still point here.
  std::erase_if(by_cid_, [&](const auto& kv) { return kv.second.lock() == rec; });
  records_.erase(rec.get());
}

void EndpointCore::on_udp(std::span<const std::uint8_t> d, const Udp::endpoint& from) {
  on_datagram(d, from, nullptr, nullptr);
}

void EndpointCore::on_relay(std::span<const std::uint8_t> d, const EndpointId& source,
                            const RelayUrl& url) {
  on_datagram(d, std::nullopt, &source, &url);
}

void EndpointCore::on_datagram(std::span<const std::uint8_t> d,
                               const std::optional<Udp::endpoint>& from, const EndpointId* source,
                               const RelayUrl* url) {
  if (shut_down_) return;
  auto ids = decode_packet_ids(d);
  if (!ids) return;
  std::shared_ptr<ConnRecord> rec;
  if (auto it = by_cid_.find(cid_key(ids->dcid)); it != by_cid_.end()) rec = it->second.lock();
  if (!rec) {
    if (!ids->long_header || !is_connection_initial(d) || handshaking_ >= kMaxHandshaking) return;
    Route route;
    if (from) route.candidates.push_back(*from);
    if (source != nullptr && url != nullptr) {
      route.peer = *source;
      route.relay = *url;
    }
    auto shared = std::make_shared<ConnShared>();
    rec = std::make_shared<ConnRecord>(shared_from_this(), shared, std::move(route));
    auto quic = QuicConnection::server(creds_, config_.serve.alpns, d, *rec, settings_);
    if (!quic) return;
    rec->quic_ = std::move(*quic);
    rec->link_ = std::make_shared<Link>(shared_from_this(), rec);
    records_[rec.get()] = rec;
    ++handshaking_;
    rec->handshaking_ = true;
    route_cid(ids->dcid, rec);
    for (const auto& cid : rec->quic_->source_ids()) route_cid(cid, rec);
    rec->attach_paths();  // known through a relay: punching can start before the handshake ends
  }
  rec->receive(d, from, source, url);
  dirty_.push_back(rec);
}

void EndpointCore::wait_for_room(const std::shared_ptr<ConnRecord>& rec) {
  for (const auto& w : waiting_for_room_) {
    if (w.lock() == rec) return;
  }
  waiting_for_room_.push_back(rec);
}

void EndpointCore::on_relay_room() {
  for (const auto& w : std::exchange(waiting_for_room_, {})) {
    if (auto rec = w.lock(); rec && !rec->finished_) rec->settle();
  }
}

void EndpointCore::on_batch_end() {
  auto dirty = std::exchange(dirty_, {});
  std::vector<const ConnRecord*> settled;
  for (const auto& w : dirty) {
    auto rec = w.lock();
    if (!rec || rec->finished_) continue;
    // Several datagrams of one connection in a batch: settle it once.
    if (std::find(settled.begin(), settled.end(), rec.get()) != settled.end()) continue;
    settled.push_back(rec.get());
    rec->settle();
  }
}

}  // namespace internal

Endpoint::Endpoint(std::shared_ptr<internal::EndpointCore> core) : core_(std::move(core)) {}

Endpoint::~Endpoint() { core_->close(); }

std::expected<std::shared_ptr<Endpoint>, Error> Endpoint::bind(EndpointConfig config) {
  auto core = std::make_shared<internal::EndpointCore>(std::move(config));
  if (auto ok = core->start(); !ok) {
    core->close();
    return std::unexpected(ok.error());
  }
  return std::shared_ptr<Endpoint>(new Endpoint(std::move(core)));
}

const EndpointId& Endpoint::id() const { return core_->id(); }
EndpointAddr Endpoint::addr() const { return core_->addr(); }
std::string Endpoint::ticket() const { return to_ticket(core_->addr()); }
std::optional<asio::ip::udp::endpoint> Endpoint::local_udp() const { return core_->local_udp(); }
std::expected<void, Error> Endpoint::wait_home_relay(Deadline deadline) {
  return core_->wait_home_relay(deadline);
}
std::expected<std::shared_ptr<Connection>, Error> Endpoint::connect(const EndpointAddr& addr,
                                                                    std::string_view alpn,
                                                                    Deadline deadline) {
  return core_->connect(addr, alpn, deadline);
}
std::expected<std::shared_ptr<Connection>, Error> Endpoint::accept(Deadline deadline) {
  return core_->accept(deadline);
}
void Endpoint::close() { core_->close(); }

}  // namespace korvo_p2p
