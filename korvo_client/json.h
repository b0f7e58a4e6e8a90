// korvo_client/json.h — the JSON value of the daemon's request API: objects keep their members
// in insertion order and dump() is compact, so a request line is written exactly as built.
#pragma once

#include <nlohmann/json.hpp>

namespace korvo_client {

using Json = nlohmann::ordered_json;

}  // namespace korvo_client
