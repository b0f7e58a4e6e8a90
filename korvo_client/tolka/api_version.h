// korvo_client/tolka/api_version.h — the version of the chat protocol this client speaks, in a
// header of its own so that texts which name it need not include the records.
//   if (health.api != kTolkaApi) …
#pragma once

#include <cstdint>

namespace korvo_client::tolka {

inline constexpr std::uint32_t kTolkaApi = 3;

}  // namespace korvo_client::tolka
