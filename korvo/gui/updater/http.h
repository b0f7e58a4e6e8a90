// korvo/gui/updater/http.h — one HTTP(S) GET into memory through libcurl: peers are always
// verified against the system's trust store, only http and https are spoken (redirects too),
// every transfer has time limits, and a body is never held past the caller's limit.
//   auto body = http_get(url, kManifestLimit);  // error: "HTTP status 404"
#pragma once

#include <cstddef>
#include <expected>
#include <string>

namespace korvo::gui::updater {

// The body of a successful (2xx) answer of at most `max_bytes` bytes. The error is a sentence
// for "http error: {}": curl's description of the failure, "HTTP status N", or "the answer is
// larger than N bytes". Blocks for up to a minute: never call it on the UI thread.
std::expected<std::string, std::string> http_get(const std::string& url, std::size_t max_bytes);

}  // namespace korvo::gui::updater
