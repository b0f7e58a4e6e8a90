// korvo/internal/settings_json.h — the typed value readers and the number writer shared by
// settings.json and the ui_state document. Reading is strict: a value of the wrong JSON type is
// an error whose text names what was found and where ("invalid type: string \"a\", expected f32
// at line 1 column 9"); writing turns 32-bit floats into the shortest JSON number of the widened
// double, and a non-finite float into the field's default.
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/json_fwd.h"
#include "korvo_client/strict_json.h"

namespace korvo::internal {

using korvo_client::Json;
using korvo_client::strict_json::Value;

template <class T>
using Read = std::expected<T, std::string>;

// Error texts positioned in the text being read.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::string error_at(std::size_t offset, std::string message) const;
  std::string invalid_type(const Value& value, std::string_view expected) const;
  std::string duplicate(const Value& object, std::string_view key) const;
  std::string missing(const Value& object, std::string_view key) const;

  Read<float> f32(const Value& v) const;
  Read<bool> boolean(const Value& v) const;
  Read<std::string> text(const Value& v) const;
  Read<std::optional<std::string>> optional_text(const Value& v) const;
  Read<std::vector<std::string>> texts(const Value& v) const;
  // A JSON object of strings; a repeated key keeps the later value.
  Read<std::map<std::string, std::string>> text_map(const Value& v) const;
  Read<std::map<std::string, std::map<std::string, std::vector<std::string>>>> folded(
      const Value& v) const;

 private:
  std::string_view text_;
};

// A 32-bit float as a JSON number of the widened double; `fallback` when it is not finite, since
// a null would make the file unreadable to the strict reader.
Json f32_json(float value, float fallback);
Json optional_text_json(const std::optional<std::string>& text);

// Assigns a read value to a field, or passes the error on.
template <class T, class U>
Read<void> set(T& field, Read<U> value) {
  if (!value) return std::unexpected(std::move(value.error()));
  field = std::move(*value);
  return {};
}

}  // namespace korvo::internal
