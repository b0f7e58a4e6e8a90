// korvo_agent/push/relay.h — the push relay: the HTTPS service that passes a notification on to
// a phone. Where it is (KORVO_PUSH_URL, else the build's default, else nowhere: push is off),
// and the one request that carries a notice for one registration.
//   if (auto endpoint = push::relay_url()) task.emplace(*endpoint, ...);
//   switch (push::post(endpoint, registration, notice).kind) ...
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace korvo_agent::push {

struct Notice;
struct Registration;

// The whole push request, connection and TLS included, ends after this long.
inline constexpr std::chrono::seconds kPostLimit{15};

// KORVO_PUSH_URL with surrounding white space removed when it is set and valid UTF-8 (nothing,
// push off, when that leaves nothing); otherwise the URL the build set (KORVO_PUSH_DEFAULT_URL),
// nothing when the build set none.
std::optional<std::string> relay_url();

struct PostOutcome {
  enum class Kind { Delivered, Gone, Failed };
  Kind kind = Kind::Delivered;
  std::string failure;  // Failed: "the relay answered <status>" or the HTTP client's text

  static PostOutcome failed(std::string text) { return {Kind::Failed, std::move(text)}; }
  friend bool operator==(const PostOutcome&, const PostOutcome&) = default;
};

// One POST of `notice` for `registration` to `endpoint`: Content-Type "application/json;
// charset=utf-8", the body {"token","sandbox","title","body","collapse_id"} with two-space
// indentation. 2xx is Delivered, 410 Gone, any other status Failed "the relay answered <n>";
// no answer (connection, TLS checked against the system's trust store, kPostLimit) is Failed
// with libcurl's text. The answer's body is not read. `stop` ends the request early (Failed).
// Blocks; safe from any thread.
PostOutcome post(std::string_view endpoint, const Registration& registration, const Notice& notice,
                 std::stop_token stop = {});

// The body post sends.
std::string post_body(const Registration& registration, const Notice& notice);

}  // namespace korvo_agent::push
