// korvo_index/internal/usage_line.h — the members of one agent JSON line that a turn's usage is
// made of. The reader descends into the root object, its "message", that message's "usage" and
// the usage's "cost", and hands every other value to the strict checker (json_walk.h), so the
// whole line is checked as JSON while only these members are looked at. As in a parsed document,
// a member given twice keeps its last value, and a container member given again starts over.
//   auto found = read_usage_members(line, {"input_tokens", "output_tokens", …});
//   if (found && found->has_usage) use(found->counts);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "korvo_index/internal/json_walk.h"

namespace korvo_index::internal {

// The keys of the four counts inside "usage": input, output, cache read, cache write.
using CountKeys = std::array<std::string_view, 4>;

// What one line held of those members, its strings as written in the line.
struct UsageMembers {
  std::optional<JsonString> type, id, timestamp;  // top-level strings
  bool message_is_object = false;
  std::optional<JsonString> message_id, message_model, message_role;
  bool has_usage = false;  // "message"."usage" was given, whatever its value
  // Non-negative integers written without fraction or exponent that fit 64 bits; anything else
  // counts as 0.
  std::array<std::uint64_t, 4> counts{};
  std::optional<double> cost_total;  // "message"."usage"."cost"."total", ±inf when out of range
};

// The members of `line` when it is exactly one JSON object with only white space around it;
// none otherwise. The strings point into `line`.
std::optional<UsageMembers> read_usage_members(std::string_view line, const CountKeys& keys);

}  // namespace korvo_index::internal
