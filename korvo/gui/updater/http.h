// korvo/gui/updater/http.h — HTTP(S) GETs through libcurl, into memory or into a file: peers are
// always verified against the system's trust store, only http and https are spoken (redirects
// too), every transfer has time limits, and a body is never kept past the caller's limit.
//   auto body = http_get(url, kManifestLimit);  // error: "HTTP status 404"
//   auto got = http_get_to_file(url, fd.get(), kDownloadLimit, on_progress);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>

#include "korvo/gui/updater/engine_error.h"

namespace korvo::gui::updater {

// Bytes of the body received so far, and the answer's length: 0 while unknown (an answer
// without Content-Length).
using TransferProgress = std::function<void(std::uint64_t received, std::uint64_t total)>;

// The body of a successful (2xx) answer of at most `max_bytes` bytes. The error is a sentence
// for "http error: {}": curl's description of the failure, "HTTP status N", or "the answer is
// larger than N bytes". Blocks for up to a minute: never call it on the UI thread.
std::expected<std::string, std::string> http_get(const std::string& url, std::size_t max_bytes);

// Writes the body of a successful (2xx) answer to the open file `fd`, at most `max_bytes` bytes,
// calling `progress` (when set) after each piece on the calling thread. Nothing of an answer
// with another status is written. Errors: Http with http_get's sentences, or Os when the file
// cannot be written (what was written stays; the caller removes the file). A transfer that
// stalls for a minute fails; a large one may take up to an hour. Never on the UI thread.
std::expected<void, EngineError> http_get_to_file(const std::string& url, int fd,
                                                  std::uint64_t max_bytes,
                                                  const TransferProgress& progress);

}  // namespace korvo::gui::updater
