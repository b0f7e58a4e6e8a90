// korvo_p2p/addr.h — where an endpoint can be reached: its id, an optional home relay and the
// direct UDP addresses it knows; and the relay URL parser, whose refusals carry a reason.
//   auto url = korvo_p2p::RelayUrl::parse("http://127.0.0.1:3340");
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Only the endpoint template: naming the protocol's endpoint type needs no more of asio's
// socket machinery, which the files that open sockets include themselves.
#include <asio/ip/basic_endpoint.hpp>

#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"

namespace asio::ip {
class udp;
}  // namespace asio::ip

namespace korvo_p2p {

// asio::ip::udp::endpoint, named without asio's sockets.
using UdpEndpoint = asio::ip::basic_endpoint<asio::ip::udp>;

class RelayUrl {
 public:
  // "http://host[:port][/]" or "https://host[:port][/]"; the host is a name, an IPv4 address or
  // a bracketed IPv6 address. Anything else is `Error::Invalid` with the reason (the caller puts
  // the URL as the user wrote it in front).
  static std::expected<RelayUrl, Error> parse(std::string_view text);

  // The normalised form, "scheme://host:port/", used as the relay's key in sets and tickets.
  const std::string& text() const { return text_; }
  bool tls() const { return tls_; }
  const std::string& host() const { return host_; }
  std::uint16_t port() const { return port_; }

  friend bool operator==(const RelayUrl& a, const RelayUrl& b) { return a.text_ == b.text_; }
  friend auto operator<=>(const RelayUrl& a, const RelayUrl& b) { return a.text_ <=> b.text_; }

 private:
  std::string text_;
  std::string host_;
  std::uint16_t port_ = 0;
  bool tls_ = false;
};

struct EndpointAddr {
  EndpointId id;
  std::optional<RelayUrl> relay;
  std::vector<UdpEndpoint> direct;

  friend bool operator==(const EndpointAddr&, const EndpointAddr&) = default;
};

}  // namespace korvo_p2p
