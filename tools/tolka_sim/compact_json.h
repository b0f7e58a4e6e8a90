// tools/tolka_sim/compact_json.h — a plain nlohmann::json value as compact text. The library's
// writer is compiled once, in compact_json.cpp, rather than beside the code that builds a value.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolka_sim {

// The value as `dump()` writes it: no spaces, no line feed, keys sorted.
std::string compact_json(const nlohmann::json& value);

}  // namespace tolka_sim
