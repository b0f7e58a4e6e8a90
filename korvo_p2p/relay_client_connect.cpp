// korvo_p2p/relay_client_connect.cpp — the first step of a relay link: resolving the relay's host
// and connecting the TCP socket. A file of its own, since Asio's resolver and range connect are
// the heaviest templates the relay client instantiates.
#include <asio/connect.hpp>
#include <asio/use_awaitable.hpp>

#include <fmt/format.h>

#include "korvo_p2p/internal/relay_client_impl.h"
#include "korvo_p2p/internal/relay_io.h"

namespace korvo_p2p {

asio::awaitable<std::optional<std::string>> RelayClient::Impl::connect_socket(Link& l) {
  using asio::ip::tcp;
  using internal::kNoThrow;
  tcp::resolver resolver(strand);
  auto [rec, endpoints] =
      co_await resolver.async_resolve(url.host(), std::to_string(url.port()), kNoThrow);
  if (l.closed) co_return std::nullopt;
  if (rec) co_return fmt::format("cannot resolve {}: {}", url.host(), rec.message());
  auto [cec, ep] = co_await asio::async_connect(l.sock, endpoints, kNoThrow);
  if (l.closed) co_return std::nullopt;
  if (cec) co_return fmt::format("cannot connect: {}", cec.message());
  connected_to = asio::ip::udp::endpoint(ep.address(), ep.port());
  std::error_code ignored;
  l.sock.set_option(tcp::no_delay(true), ignored);
  co_return std::nullopt;
}

}  // namespace korvo_p2p
