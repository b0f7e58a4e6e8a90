// korvo_client/tolka/node/inbound.cpp — the accept loop of one connection and the handling of one
// request.
#include "korvo_client/tolka/node/inbound.h"

#include <span>
#include <string_view>
#include <utility>

#include "korvo_client/tolka/wire.h"

namespace korvo_client::tolka::node {
namespace {

wire::Reply answer(Service& service, const std::string& peer, const wire::Request& request) {
  try {
    auto result = service.handle(peer, request.method, request.params);
    if (!result) return wire::Reply(std::in_place_index<1>, std::move(result.error()));
    return wire::Reply(std::in_place_index<0>, std::move(*result));
  } catch (...) {
    // A fault of the service answers this request only; the node and other streams go on.
    return wire::WireError("internal", "Something went wrong.");
  }
}

}  // namespace

void handle_stream(Service& service, const std::string& peer, korvo_p2p::BiStream stream,
                   const RequestLimits& limits) {
  auto body = stream.recv->read_to_end(limits.max_bytes,
                                       std::chrono::steady_clock::now() + limits.timeout);
  if (!body) {
    (void)stream.send->finish();
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(body->data()), body->size());
  const auto request = wire::parse_request(text);
  const std::string reply =
      request ? wire::reply(answer(service, peer, *request))
              : wire::reply(wire::WireError(
                    "bad_request", "A request is a JSON object with a method and optional params."));
  if (!stream.send->write_all(
          std::span(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()))) {
    return;  // the peer is gone or stopped reading; nothing to tell anyone
  }
  (void)stream.send->finish();
}

Inbound::Inbound(std::shared_ptr<Service> service, std::shared_ptr<BlockingPool> pool,
                 RequestLimits limits)
    : service_(std::move(service)), pool_(std::move(pool)), limits_(limits) {}

std::expected<void, korvo_p2p::Error> Inbound::accept(
    std::shared_ptr<korvo_p2p::Connection> connection) {
  const std::string peer = connection->remote_id().to_string();
  while (true) {
    auto stream = connection->accept_bi();
    if (!stream) return {};  // the connection ended, however it ended
    pool_->submit([service = service_, peer, limits = limits_,
                   stream = std::move(*stream)]() mutable {
      handle_stream(*service, peer, std::move(stream), limits);
    });
  }
}

std::string Inbound::debug_text() const {
  return "Inbound { service: " + service_->debug_text() + " }";
}

}  // namespace korvo_client::tolka::node
