// korvo_client/json.h — the JSON value of the daemon's request API: objects keep their members
// in insertion order and dump() is compact, so a request line is written exactly as built.
//
// The value type is instantiated once, in json.cpp: every other file that includes this header
// only declares it, so its members are not compiled again in each of them. A header that only
// names Json (references, declarations) includes korvo_client/json_fwd.h instead.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "korvo_client/json_fwd.h"

extern template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace korvo_client {

// The text's JSON value, or a discarded value (is_discarded()) when the text is not one JSON
// document. The parser is compiled once, here, instead of in every file that reads JSON.
Json parse_json_or_discarded(std::string_view text);

// The text's JSON value, or the parser's description of the first fault ("[json.exception.
// parse_error.101] parse error at line 1, column 2: ...").
std::expected<Json, std::string> parse_json(std::string_view text);

}  // namespace korvo_client
