// korvo_p2p/relay_config.h — which relays an endpoint uses. The library's default relay list is
// empty (no public relay is built in), so `Default` and `Disabled` differ only in intent: a
// caller that never configured relays versus one that turned them off.
//   korvo_p2p::RelayOptions relays{korvo_p2p::RelayMode::Custom, {*url}, std::nullopt};
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "korvo_p2p/addr.h"

namespace korvo_p2p {

enum class RelayMode {
  Default,   // the library's default relays: none
  Custom,    // exactly `urls`
  Disabled,  // no relay at all
};

struct RelayOptions {
  RelayMode mode = RelayMode::Default;
  // The relays of `Custom`: a set keyed by the URL's normalised text (see `RelayUrl::text()`),
  // kept in the order first given.
  std::vector<RelayUrl> urls;
  // Presented to every relay at login; never logged and never put in an error text.
  std::optional<std::string> secret;
};

// The relays `options` makes an endpoint use, duplicates removed, in the order first given.
inline std::vector<RelayUrl> effective_relays(const RelayOptions& options) {
  std::vector<RelayUrl> out;
  if (options.mode != RelayMode::Custom) return out;  // the default list is empty
  for (const auto& url : options.urls) {
    if (std::find(out.begin(), out.end(), url) == out.end()) out.push_back(url);
  }
  return out;
}

}  // namespace korvo_p2p
