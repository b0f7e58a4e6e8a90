// korvo_index/internal/json_line.h — one transcript line as a JSON object, without exceptions:
// transcripts are outside input, so a line that is not JSON simply yields nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/json.h"

namespace korvo_index::internal {

using korvo_client::Json;

// The line parsed, when it is one JSON object (nothing but white space around it).
std::optional<Json> parse_object(std::string_view line);

// `value`'s member `key` when `value` is an object that has it; else nullptr.
const Json* member(const Json& value, std::string_view key);
// The member's text when it is a JSON string; else nullptr.
const std::string* text_member(const Json& value, std::string_view key);
// Whether the member is the JSON boolean true.
bool is_true(const Json& value, std::string_view key);

}  // namespace korvo_index::internal
