// korvo_agent/control.h — the device protocol "dasko/agent/1": on it a device that is not yet
// enrolled enrolls with a code, and enrolled devices read the gateway token, list the devices and
// revoke them. One request per stream, one JSON object per line each way; the connection's
// verified endpoint id is the requester, a request never names its sender.
//   router_builder.accept(std::string(enroll::kControlAlpn),
//                         std::make_shared<enroll::Control>(auth, !cli.service));
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "korvo_agent/auth_state.h"
#include "korvo_client/strict_json.h"
#include "korvo_p2p/router.h"

namespace korvo_agent::enroll {

inline constexpr std::string_view kControlAlpn = "dasko/agent/1";
// A request is read this much at a time ...
inline constexpr std::size_t kControlReadChunk = 1024;
// ... until a line feed arrives, the device finishes, or this much is buffered.
inline constexpr std::size_t kMaxControlRequest = 65536;

class Control final : public korvo_p2p::ProtocolHandler {
 public:
  // `announce`: print each code that replaces a used one (not as the background service, which
  // never writes codes to its output or log).
  Control(std::shared_ptr<AuthState> auth, bool announce)
      : auth_(std::move(auth)), announce_(announce) {}

  // Serves the connection's requests one stream after the other until the device closes it.
  std::expected<void, korvo_p2p::Error> accept(
      std::shared_ptr<korvo_p2p::Connection> connection) override;

  // The reply line (without its line feed) to `request` from the device `requester`. Failures
  // are {"type":"error","message":...}. Safe from any thread.
  std::string dispatch(std::string_view requester,
                       const korvo_client::strict_json::Value& request) const;

 private:
  std::string enroll_reply(std::string_view requester,
                           const korvo_client::strict_json::Value& request) const;
  std::string revoke_reply(std::string_view requester,
                           const korvo_client::strict_json::Value& request) const;

  const std::shared_ptr<AuthState> auth_;
  const bool announce_;
};

// Waits for each stream the device opens, reads its request (see kMaxControlRequest), answers
// it with a line and finishes the stream. Ends when no further stream comes or a reply cannot
// be written. Text that is not one JSON value is answered as a null request.
std::expected<void, korvo_p2p::Error> serve_control(korvo_p2p::Connection& connection,
                                                    const Control& control);

}  // namespace korvo_agent::enroll
