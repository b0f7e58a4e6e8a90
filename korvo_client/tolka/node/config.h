// korvo_client/tolka/node/config.h — what the chat node is started with: the folder of its
// identity key, the relay servers, where it binds, and its limits (the protocol's values by
// default; tests shorten the waits). Also the two pieces of start-up that are pure: the relay
// set a relay list gives, and the serving options every transport of the node is bound with.
//   NodeConfig config{.dir = home / "tolka"};  // the default relays, every interface
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/node/start_error.h"
#include "korvo_p2p/addr.h"
#include "korvo_p2p/relay_config.h"
#include "korvo_p2p/transport.h"

namespace korvo_client::tolka::node {

// The one application protocol the node speaks, dialling and accepting.
inline constexpr std::string_view kAlpn = "korvo/tolka/1";

// The name of every thread the node runs (exactly the 15 bytes Linux keeps).
inline constexpr std::string_view kThreadName = "korvo-tolka-net";

struct NodeConfig {
  // The folder that holds `identity.key`.
  std::filesystem::path dir;
  // None: the peer-to-peer layer's default relays. A list: exactly these relay URLs. No relay
  // secret is ever given to the node.
  std::optional<std::vector<std::string>> relays;
  // Where the UDP socket binds; none binds every interface on a port the system picks.
  std::optional<korvo_p2p::UdpEndpoint> bind_addr;

  // One call (dial, send and read), or the opening of a watch.
  std::chrono::steady_clock::duration call_timeout = std::chrono::seconds(10);
  // The longest reply a call reads.
  std::size_t max_reply = 8u << 20;
  // The most one read of a watch asks for, and the longest watch line.
  std::size_t watch_chunk = 64u << 10;
  std::size_t max_watch_line = 16u << 20;
  // An incoming request: its longest body, and how long it may take to arrive.
  std::size_t max_request = 1u << 20;
  std::chrono::steady_clock::duration request_timeout = std::chrono::seconds(30);
  // Streams one peer may have open on a connection at once.
  std::uint32_t max_incoming_streams = 16;
};

// The relays of `relays` (see NodeConfig::relays). Each URL is parsed in the order given; the
// first that does not parse is `Relay` with the text as given. Duplicates count once.
std::expected<korvo_p2p::RelayOptions, StartError> relay_options(
    const std::optional<std::vector<std::string>>& relays);

// What the node's endpoint serves: the protocol, every peer admitted (the service decides whom
// it answers), and `max_incoming_streams`.
korvo_p2p::ServeOptions serve_options(const NodeConfig& config);

}  // namespace korvo_client::tolka::node
