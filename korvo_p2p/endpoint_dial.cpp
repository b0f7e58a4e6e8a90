// korvo_p2p/endpoint_dial.cpp — the endpoint's callers: dialling a peer (looking up a bare id
// at the relays first), accepting, and waiting for the home relay.
#include <asio/strand.hpp>

#include <future>
#include <mutex>

#include "korvo_p2p/internal/conn_record.h"
#include "korvo_p2p/internal/endpoint_core.h"

namespace korvo_p2p::internal {
namespace {

Error endpoint_closed() { return Error::Closed{{CloseReason::Origin::EndpointClosed, 0, {}}}; }

enum class Wait { Ready, Closed, TimedOut };

// Waits for an answer from the strand. It answers soon; only the endpoint closing meanwhile, or
// the deadline, ends the wait without one.
template <class T>
Wait wait_for_strand(std::future<T>& future, Deadline deadline, std::mutex& mu,
                     const bool& closed) {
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
  (void)wait_home_relay(
      deadline ? deadline
               : Deadline(std::chrono::steady_clock::now() + settings_.handshake_timeout));
  using Answer = std::optional<RelayUrl>;
  auto answer = std::make_shared<std::promise<Answer>>();
  auto future = answer->get_future();
  post([self = shared_from_this(), id, answer] {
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
    return std::unexpected(
        Error::invalid("no connected relay knows the endpoint " + id.to_string()));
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
  post([self, shared, route, made, id = addr.id, alpn = std::string(alpn)] {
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

}  // namespace korvo_p2p::internal
