// korvo_client/tolka/node/config.cpp — the relay set and serving options of the node.
#include "korvo_client/tolka/node/config.h"

#include <algorithm>

namespace korvo_client::tolka::node {

// Turns the node's settings into the options its transports take. Without a relay list the default
// options are returned untouched, while a list, even an empty one, selects Custom mode. One bad
// URL fails the whole list.
std::expected<korvo_p2p::RelayOptions, StartError> relay_options(
    const std::optional<std::vector<std::string>>& relays) {
  korvo_p2p::RelayOptions options;
  if (!relays) return options;
  options.mode = korvo_p2p::RelayMode::Custom;
  for (const std::string& text : *relays) {
    auto url = korvo_p2p::RelayUrl::parse(text);
    if (!url) return std::unexpected(StartError::relay(text));
    // Compares parsed URLs, not their text; the first of two equal ones keeps its place.
    if (std::find(options.urls.begin(), options.urls.end(), *url) == options.urls.end()) {
      options.urls.push_back(std::move(*url));
    }
  }
  return options;
}

korvo_p2p::ServeOptions serve_options(const NodeConfig& config) {
  korvo_p2p::ServeOptions serve;
  serve.alpns = {std::string(kAlpn)};
  serve.max_incoming_bidi_streams = config.max_incoming_streams;
  return serve;
}

}  // namespace korvo_client::tolka::node
