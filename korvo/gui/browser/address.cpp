/*
 * Turns what someone types into an address to open. `normalize_address` trims the text and then
 * decides between keeping it, putting a scheme in front and making a search of it, with the host
 * helpers telling local names from others. `web_url` builds on that result and lets through only
 * http and https, returning an error text otherwise.
 */
#include "korvo/gui/browser/address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "korvo_client/strict_json.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

namespace unicode = korvo_client::unicode;

bool has_white_space(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = unicode::decode_at(text, i);
    if (unicode::is_white_space(d.code_point)) return true;
    i += d.length;
  }
  return false;
}

bool all_digits(std::string_view text) {
  // True for empty text as well, which is how a bare colon at the end of a host counts as a port.
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The host of an address without a scheme: the part before the first "/", "?" or "#", without a
// port (a last ":" followed by digits only, or by nothing).
std::string_view host_of(std::string_view text) {
  // Without a delimiter the search gives npos, and the minimum turns that into the whole length.
  // From "localhost:8080/x" this leaves "localhost:8080", and the port goes next.
  const std::string_view part = text.substr(0, std::min(text.find_first_of("/?#"), text.size()));
  const std::size_t colon = part.rfind(':');
  if (colon != std::string_view::npos && all_digits(part.substr(colon + 1))) {
    return part.substr(0, colon);
  }
  return part;
}

// inet_pton's dotted-decimal form: four parts of 0 to 255 without leading zeros.
bool is_ipv4(std::string_view host) {
  if (host.size() > 15) return false;
  const std::string copy(host);
  std::array<unsigned char, 4> out{};
  return ::inet_pton(AF_INET, copy.c_str(), out.data()) == 1;
}

bool is_local_host(std::string_view host) {
  return host == "localhost" || host.ends_with(".localhost") || is_ipv4(host);
}

bool starts_with_scheme(std::string_view address, std::string_view scheme) {
  // The length is checked first because `substr` throws when its start lies past the end. Only the
  // address is lowered below, so `scheme` must be given in lower case.
  if (address.size() < scheme.size() + 3 || address.substr(scheme.size(), 3) != "://") {
    return false;
  }
  return std::ranges::equal(address.substr(0, scheme.size()), scheme, [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

}  // namespace

std::string percent_encode(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Plain char may be signed, and a negative value would break the shift and the table index.
    // Encoding goes byte by byte, so é in UTF-8 becomes %C3%A9.
    const auto b = static_cast<unsigned char>(c);
    const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '.' || b == '_' || b == '~';
    if (keep) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

std::string quoted_literal(std::string_view text) {
  std::string out;
  korvo_client::strict_json::append_debug_quoted(out, text);
  return out;
}

std::optional<std::string> normalize_address(std::string_view text) {
  const std::string_view trimmed = unicode::trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  if (trimmed.find("://") != std::string_view::npos) return std::string(trimmed);
  if (!has_white_space(trimmed)) {
    const std::string_view host = host_of(trimmed);
    if (is_local_host(host)) return "http://" + std::string(trimmed);
    if (host.find('.') != std::string_view::npos) return "https://" + std::string(trimmed);
  }
  return std::string(kSearchAddress) + percent_encode(trimmed);
}

std::expected<std::string, std::string> web_url(std::string_view text) {
  auto address = normalize_address(text);
  if (!address) return std::unexpected(std::string("the URL is empty"));
  // The first "://" decides: "http" or "https" before it, in any case.
  const std::size_t sep = address->find("://");
  if ((sep == 4 && starts_with_scheme(*address, "http")) ||
      (sep == 5 && starts_with_scheme(*address, "https"))) {
    return *address;
  }
  return std::unexpected("the Browser opens only http and https URLs, not " + quoted_literal(text));
}

}  // namespace korvo::gui::browser
