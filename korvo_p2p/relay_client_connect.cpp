// korvo_p2p/relay_client_connect.cpp — the first steps of a relay link: resolving the relay's
// host, connecting the TCP socket, and the HTTP upgrade to korvo-relay/1. A file of its own, since
// Asio's resolver and range connect are the heaviest templates the relay client instantiates.
#include <asio/connect.hpp>
#include <asio/use_awaitable.hpp>

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "korvo_p2p/internal/relay_client_impl.h"
#include "korvo_p2p/internal/relay_io.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {

// An empty result means either success or that the link was closed during a wait, so the caller
// has to look at `l.closed` before going on.
asio::awaitable<std::optional<std::string>> RelayClient::Impl::connect_socket(Link& l) {
  using asio::ip::tcp;
  using internal::kNoThrow;
  tcp::resolver resolver(strand);
  auto [rec, endpoints] =
      co_await resolver.async_resolve(url.host(), std::to_string(url.port()), kNoThrow);
  if (l.closed) co_return std::nullopt;
  if (rec) co_return fmt::format("cannot resolve {}: {}", url.host(), rec.message());
  // Tries the resolved endpoints in turn until one accepts; `ep` is that one, and its address and
  // port become what `probe_address()` hands out for UDP.
  auto [cec, ep] = co_await asio::async_connect(l.sock, endpoints, kNoThrow);
  if (l.closed) co_return std::nullopt;
  if (cec) co_return fmt::format("cannot connect: {}", cec.message());
  connected_to = asio::ip::udp::endpoint(ep.address(), ep.port());
  std::error_code ignored;
  l.sock.set_option(tcp::no_delay(true), ignored);
  co_return std::nullopt;
}

asio::awaitable<std::optional<std::string>> RelayClient::Impl::upgrade(Link& l) {
  // An IPv6 literal needs brackets so that its colons are not mistaken for the port separator:
  // `::1` with port 443 becomes `[::1]:443`.
  const auto request = relay_proto::upgrade_request(
      url.host().find(':') != std::string::npos ? fmt::format("[{}]:{}", url.host(), url.port())
                                                : fmt::format("{}:{}", url.host(), url.port()));
  if (auto err = co_await write_all(
          l, std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()))) {
    co_return err;
  }
  std::string head;
  std::array<std::uint8_t, 2048> buf{};
  std::size_t end = std::string::npos;
  while (end == std::string::npos) {
    auto n = co_await read_some(l, buf);
    if (!n) co_return n.error();
    head.append(reinterpret_cast<const char*>(buf.data()), *n);
    // The whole head is searched after each read because the blank line may be split between two
    // reads.
    end = head.find("\r\n\r\n");
    if (end == std::string::npos && head.size() > relay_proto::kMaxHttpHead) {
      co_return "the relay's answer is not HTTP";
    }
  }
  if (auto ok = relay_proto::check_upgrade_response(std::string_view(head).substr(0, end + 4));
      !ok) {
    co_return ok.error().message();
  }
  // Bytes read past the blank line already belong to the frame stream. With `end` at 100 and 120
  // bytes read, the 16 bytes from offset 104 go to the reader; dropping them would put it out of
  // step.
  l.reader.feed(std::span(reinterpret_cast<const std::uint8_t*>(head.data()) + end + 4,
                          head.size() - end - 4));
  co_return std::nullopt;
}

}  // namespace korvo_p2p
