// korvo_p2p/p2p_test_support.h — what the transport, router and relay tests share: the wait
// given to things that should end on their own, the ALPN they serve, deadlines and byte strings
// from text, and a relay server on 127.0.0.1.
//   auto reply = bi->recv->read_to_end(1024, in(kGenerous));
//   auto relay = start_relay();  ASSERT_NE(relay, nullptr);
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_p2p/relay_server.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p {

// Waits that should end on their own get this long: far beyond loopback, short of a hung CI job.
inline constexpr std::chrono::seconds kGenerous{10};

inline constexpr std::string_view kAlpn = "korvo/test/1";

// The deadline `d` from now.
inline Deadline in(std::chrono::steady_clock::duration d) {
  return std::chrono::steady_clock::now() + d;
}

inline std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A relay server started with `config`, or null (and a failed test) when it cannot start.
inline std::unique_ptr<RelayServer> start_relay(RelayServerConfig config = {}) {
  auto relay = RelayServer::start(std::move(config));
  EXPECT_TRUE(relay.has_value()) << relay.error().message();
  return relay ? std::move(*relay) : nullptr;
}

}  // namespace korvo_p2p
