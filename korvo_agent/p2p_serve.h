// korvo_agent/p2p_serve.h — `serve --p2p`: the agent's peer-to-peer service. It owns the QUIC
// endpoint keyed by the identity key and everything that lives as long as it: the device
// authorization state, the gateway supervisor thread, the hub, the push task, the protocol
// router with its three protocols and the admin socket. It runs until SIGINT or SIGTERM and
// then stops them in a fixed order.
//   auto served = p2p::serve(p2p::ServeConfig{.relays = *relays, .identity = path, ...});
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/error.h"
#include "korvo_agent/gateway.h"
#include "korvo_agent/p2p.h"
#include "korvo_p2p/transport.h"

namespace korvo_agent::enroll {
class AuthState;
}

namespace korvo_agent::p2p {

// The start-up fails when relays are configured and none has taken the login by then.
inline constexpr std::chrono::seconds kHomeRelayWait{5};
inline constexpr std::uint64_t kNotEnrolledCode = 403;
inline constexpr std::string_view kNotEnrolledReason = "device not enrolled";
inline constexpr std::string_view kDirectOnlyNotice =
    "korvo-agent: no relay configured: devices reach this agent only at a direct address";

struct ServeConfig {
  RelayConfig relays;
  std::vector<std::string> allow;  // --allow, in order; empty: enrollment by code
  std::filesystem::path identity;  // also fixes the state folder
  std::optional<std::filesystem::path> binary;
  AccessOptions access;
  bool service = false;  // the background service: never print a code
};

// The endpoint's admission hook: "dasko/agent/1" admits anyone (that is where devices enroll);
// every other protocol only a device that `auth` says is enrolled, the rest being refused with
// kNotEnrolledCode and kNotEnrolledReason. Runs on the endpoint's network thread, so it only
// reads the authorization state.
struct Gate {
  std::shared_ptr<enroll::AuthState> auth;
  korvo_p2p::Admission operator()(const korvo_p2p::EndpointId& remote,
                                  std::string_view alpn) const;
};

// The ALPNs the endpoint offers and the router serves, in this order.
const std::vector<std::string>& served_alpns();

// The whole service. Prints "endpoint id: ", "ticket:      " and, unless `service`, the current
// code ("enroll:      ") on standard output and its expiry on standard error. Returns after an
// orderly shutdown on SIGINT or SIGTERM, or the start-up's error. Blocks the calling thread.
std::expected<void, Error> serve(ServeConfig config);

}  // namespace korvo_agent::p2p
