// testing/fake_dasko/gateway.h — the fake daemon's gateway, `fake-dasko [--session S] uhp access
// [--machines] [--control] [--ttl N] [--no-expiry]`: it listens on a TCP port of 127.0.0.1, prints
// its descriptor as the first line of standard output, and answers JSON lines on every
// connection until it is killed:
//   {"type":"pair","code":C}          -> {"token":T}, or an `error` for a wrong code
//   {"method":"uhp.capabilities",...} -> the methods and, with the token as `auth`, the allowed
//   ones any other {"method":M,...}        -> {"id":ID,"result":{"method":M,"params":P}}
// Tests steer it with FAKE_DASKO_GATEWAY_DESCRIPTOR (a descriptor line to print instead, "{port}"
// replaced by the port), FAKE_DASKO_GATEWAY_EXIT_MS (exit this long after the descriptor) and
// FAKE_DASKO_LOG (each request logged as "gateway <line>").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/json_fwd.h"

namespace korvo_testing::fake_dasko {

struct GatewayOptions {
  std::optional<std::string> session;
  bool machines = false;
  bool control = false;
  std::optional<std::uint32_t> ttl;
  bool no_expiry = false;
};

// The descriptor the gateway prints for `options` on `port` with `code`.
korvo_client::Json gateway_descriptor(const GatewayOptions& options, std::uint16_t port,
                                      std::string_view code, std::uint64_t now_unix);

// The reply line (without its line feed) to one request line.
std::string gateway_answer(const GatewayOptions& options, std::string_view code,
                           std::string_view token, std::string_view line);

// Runs the gateway; returns only when it cannot start (exit status 1, reason on stderr).
int run_gateway(const GatewayOptions& options);

}  // namespace korvo_testing::fake_dasko
