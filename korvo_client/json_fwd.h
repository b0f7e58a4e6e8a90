// korvo_client/json_fwd.h — the name of the JSON value, for headers that only refer to it (by
// reference, or in declarations). Files that build, read or copy values include
// korvo_client/json.h.
#pragma once

#include <iosfwd>

#include <nlohmann/json_fwd.hpp>

namespace korvo_client {

using Json = nlohmann::ordered_json;

}  // namespace korvo_client

namespace nlohmann {

// How GoogleTest prints a value in a failed check (found by argument-dependent lookup): compiled
// once, in json_dump.cpp, instead of the library's writer in every test file that compares values.
void PrintTo(const ordered_json& value, std::ostream* os);

}  // namespace nlohmann
