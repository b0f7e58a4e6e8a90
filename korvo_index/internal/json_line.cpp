// korvo_index/internal/json_line.cpp — exception-free JSON object access for transcript lines.
#include "korvo_index/internal/json_line.h"

namespace korvo_index::internal {

// Parses a line and looks up its members with the kind checked before each access, so a mismatch
// gives null or false. The pointers returned by member and text_member point into the caller's
// Json, which must outlive them.
std::optional<Json> parse_object(std::string_view line) {
  Json value = korvo_client::parse_json_or_discarded(line);  // discarded when malformed
  if (!value.is_object()) return std::nullopt;
  return value;
}

const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

const std::string* text_member(const Json& value, std::string_view key) {
  const Json* m = member(value, key);
  return m != nullptr && m->is_string() ? m->get_ptr<const std::string*>() : nullptr;
}

bool is_true(const Json& value, std::string_view key) {
  const Json* m = member(value, key);
  // The string "true" or the number 1 doesn't count.
  return m != nullptr && m->is_boolean() && m->get<bool>();
}

}  // namespace korvo_index::internal
