// korvo_client/json.h — the JSON value of the daemon's request API: objects keep their members
// in insertion order and dump() is compact, so a request line is written exactly as built.
//
// The value type is instantiated once, in json.cpp: every other file that includes this header
// only declares it, so its members are not compiled again in each of them. A header that only
// names Json (references, declarations) includes korvo_client/json_fwd.h instead.
#pragma once

#include <nlohmann/json.hpp>

#include "korvo_client/json_fwd.h"

extern template class nlohmann::basic_json<nlohmann::ordered_map>;
