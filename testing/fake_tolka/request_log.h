// testing/fake_tolka/request_log.h — what the fake tolka agent was asked: one entry per request,
// with the params exactly as they came on the wire, so that tests can check a client's bytes.
//   auto logged = logged_request(peer, request_text, std::chrono::system_clock::now());
//   out << logged.line() << '\n';  //
//   {"at":…,"peer":"…","method":"transcript","params":"{\"id\":\"12\"}"}
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace korvo_testing::fake_tolka {

struct LoggedRequest {
  std::chrono::system_clock::time_point at;
  std::string peer;  // the caller's device ID
  // None when the request did not read as {"method": text, "params": object}.
  std::optional<std::string> method;
  // The "params" value's own bytes in the request ("" when it had none); for a request that did
  // not read, the whole request.
  std::string params;

  // One compact JSON object: "at" (milliseconds since 1970), "peer", "method" (null when the
  // request did not read) and "params" (a text holding the bytes).
  std::string line() const;

  friend bool operator==(const LoggedRequest&, const LoggedRequest&) = default;
};

// The entry for `request`, the whole body of one request stream from `peer`.
LoggedRequest logged_request(std::string peer, std::string_view request,
                             std::chrono::system_clock::time_point at);

}  // namespace korvo_testing::fake_tolka
