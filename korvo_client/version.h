// korvo_client/version.h — the client's version text, as it introduces itself to the peers and
// tools it speaks to (the model-discovery handshake, the chat's "health" answer), the version the
// crash record names and the one the updater compares releases with.
//   Json{{"version", korvo_client::kClientVersion}}
#pragma once

#include <string_view>

namespace korvo_client {

inline constexpr std::string_view kClientVersion = "2026.11.2";

}  // namespace korvo_client
