// korvo_client/json_fwd.h — the name of the JSON value, for headers that only refer to it (by
// reference, or in declarations). Files that build, read or copy values include
// korvo_client/json.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace korvo_client {

using Json = nlohmann::ordered_json;

}  // namespace korvo_client
