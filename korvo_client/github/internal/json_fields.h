// korvo_client/github/internal/json_fields.h — the member readers of gh's JSON: a member of
// another type than asked counts as missing, and anything but an object has no members.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/json.h"

namespace korvo_client::github::internal {

// The member `key`, or null.
inline const Json& member(const Json& object, std::string_view key) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

// A text member; empty when missing.
inline std::string text_of(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// A non-negative integer member; none when missing.
inline std::optional<std::uint64_t> count_of(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

// A boolean member; false when missing.
inline bool flag_of(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  return value.is_boolean() && value.get<bool>();
}

}  // namespace korvo_client::github::internal
