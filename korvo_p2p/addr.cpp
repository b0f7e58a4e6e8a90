// korvo_p2p/addr.cpp — the relay URL parser. It accepts only what a relay client can dial: a
// scheme, a host and a port; a path, a query, credentials or a fragment are refused with a reason
// rather than silently dropped, so that a mistyped URL is noticed where it was written.
#include "korvo_p2p/addr.h"

#include <fmt/format.h>
#include <asio/ip/address.hpp>
#include <charconv>

namespace korvo_p2p {
namespace {

// A DNS name is at most 253 characters; longer is not a host anyone can resolve.
constexpr std::size_t kMaxHostName = 253;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

// Letters, digits and hyphens in dot-separated labels of 1–63 characters.
bool is_host_name(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostName) return false;
  std::size_t label = 0;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i];
    if (c == '.') {
      if (label == 0 || host[i - 1] == '-') return false;
      label = 0;
      continue;
    }
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != '-') return false;
    if (c == '-' && label == 0) return false;
    if (++label > 63) return false;
  }
  return host.back() != '-';
}

// A name made only of digits and dots must be an IPv4 address; "1.2.3" is not a host name.
bool looks_numeric(std::string_view host) {
  for (char c : host) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  return true;
}

Error bad(std::string text) { return Error::invalid(std::move(text)); }

}  // namespace

std::expected<RelayUrl, Error> RelayUrl::parse(std::string_view text) {
  RelayUrl url;
  std::string_view rest;
  if (starts_with_nocase(text, "http://")) {
    rest = text.substr(7);
  } else if (starts_with_nocase(text, "https://")) {
    url.tls_ = true;
    rest = text.substr(8);
  } else if (text.find("://") != std::string_view::npos) {
    return std::unexpected(bad("the scheme must be http or https"));
  } else {
    return std::unexpected(bad("a relay URL begins with http:// or https://"));
  }

  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find_first_of("/?#") != std::string_view::npos) {
    return std::unexpected(bad("a relay URL has no path, query or fragment"));
  }
  if (rest.find('@') != std::string_view::npos) {
    return std::unexpected(bad("a relay URL has no user name or password"));
  }
  if (rest.empty()) return std::unexpected(bad("empty host"));

  std::string_view host;
  std::string_view port_text;
  bool have_port = false;
  if (rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return std::unexpected(bad("invalid IPv6 address"));
    host = rest.substr(1, close - 1);
    std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::unexpected(bad("invalid IPv6 address"));
      port_text = after.substr(1);
      have_port = true;
    }
    std::error_code ec;
    const auto addr = asio::ip::make_address_v6(std::string(host), ec);
    if (ec || host.find('%') != std::string_view::npos) {
      return std::unexpected(bad("invalid IPv6 address"));
    }
    url.host_ = addr.to_string();
  } else {
    const auto colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) {
      port_text = rest.substr(colon + 1);
      have_port = true;
    }
    if (host.empty()) return std::unexpected(bad("empty host"));
    if (looks_numeric(host)) {
      std::error_code ec;
      const auto addr = asio::ip::make_address_v4(std::string(host), ec);
      if (ec) return std::unexpected(bad("invalid IPv4 address"));
      url.host_ = addr.to_string();
    } else {
      if (!is_host_name(host)) return std::unexpected(bad("invalid host name"));
      url.host_ = to_lower(host);
    }
  }

  url.port_ = url.tls_ ? 443 : 80;
  if (have_port) {
    unsigned value = 0;
    const auto* end = port_text.data() + port_text.size();
    const auto [ptr, ec] = std::from_chars(port_text.data(), end, value);
    if (port_text.empty() || ec != std::errc() || ptr != end || value == 0 || value > 65535) {
      return std::unexpected(bad("invalid port number"));
    }
    url.port_ = static_cast<std::uint16_t>(value);
  }

  const bool v6 = url.host_.find(':') != std::string::npos;
  url.text_ = fmt::format("{}://{}{}{}:{}/", url.tls_ ? "https" : "http", v6 ? "[" : "", url.host_,
                          v6 ? "]" : "", url.port_);
  return url;
}

}  // namespace korvo_p2p
