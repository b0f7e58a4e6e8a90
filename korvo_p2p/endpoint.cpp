// korvo_p2p/endpoint.cpp — the endpoint: its strand, its public calls and closing (binding is in
// endpoint_bind.cpp, dialling and accepting in endpoint_dial.cpp, the routing of datagrams in
// endpoint_routing.cpp).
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

#include "korvo_p2p/internal/conn_record.h"
#include "korvo_p2p/internal/endpoint_core.h"
#include "korvo_p2p/internal/quic_handles.h"
#include "korvo_p2p/internal/tls.h"
#include "korvo_p2p/paths.h"
#include "korvo_p2p/quic.h"
#include "korvo_p2p/ticket.h"

namespace korvo_p2p {
namespace internal {

EndpointCore::EndpointCore(EndpointConfig config)
    : config_(std::move(config)), key_(config_.key.clone()), strand_(asio::make_strand(io_)) {
  settings_.max_incoming_bidi_streams = config_.serve.max_incoming_bidi_streams;
  settings_.idle_timeout = config_.idle_timeout;
}

EndpointCore::~EndpointCore() { close(); }

void EndpointCore::close() {
  std::call_once(close_once_, [this] {
    // Admitted connections nobody accepted hold the endpoint through their links, as it holds
    // them: they go with it, or the two would keep each other alive.
    std::deque<std::shared_ptr<Connection>> unaccepted;
    {
      std::scoped_lock lock(mu_);
      closed_ = true;
      unaccepted.swap(accepted_);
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
    // Closed with the rest above; their handles may post their own close, which finds nothing.
    unaccepted.clear();
  });
}

void EndpointCore::post(std::function<void()> turn) { asio::post(strand_, std::move(turn)); }

void EndpointCore::wait(asio::steady_timer& timer,
                        std::function<void(const asio::error_code&)> done) {
  timer.async_wait(std::move(done));
}

EndpointAddr EndpointCore::addr() const {
  EndpointAddr a{key_.public_id(), std::nullopt, {}};
  std::scoped_lock lock(mu_);
  a.relay = home_;
  a.direct = addresses_;
  return a;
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
