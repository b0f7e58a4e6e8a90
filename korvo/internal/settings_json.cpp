/*
 * Turns parsed JSON values into typed C++ values, and a few typed values back into JSON. Each
 * reader checks the type of its value and returns either the whole result or the error text for
 * the first value that doesn't fit. The container readers build on the text reader and pass its
 * error on unchanged. Positions in the errors are worked out from offsets into the reader's text,
 * so the values must come from that same text, and it must outlive the reader, which holds only a
 * view.
 */
#include "korvo/internal/settings_json.h"

#include "korvo_client/json.h"

#include <cmath>

#include <fmt/format.h>

namespace korvo::internal {

namespace strict_json = korvo_client::strict_json;

std::string JsonReader::error_at(std::size_t offset, std::string message) const {
  return strict_json::error_at(text_, offset, std::move(message)).to_string();
}

std::string JsonReader::invalid_type(const Value& value, std::string_view expected) const {
  // The position given is the end of the offending value, not its start.
  return error_at(value.end, fmt::format("invalid type: {}, expected {}",
                                         strict_json::describe(value), expected));
}

std::string JsonReader::duplicate(const Value& object, std::string_view key) const {
  return error_at(object.end, fmt::format("duplicate field `{}`", key));
}

std::string JsonReader::missing(const Value& object, std::string_view key) const {
  // An absent key has no place of its own, so the error points to the end of the object that lacks
  // it.
  return error_at(object.end, fmt::format("missing field `{}`", key));
}

Read<float> JsonReader::f32(const Value& v) const {
  const auto* number = v.as_number();
  if (number == nullptr) return std::unexpected(invalid_type(v, "f32"));
  return static_cast<float>(number->float_value);
}

Read<bool> JsonReader::boolean(const Value& v) const {
  const auto* b = v.as_bool();
  if (b == nullptr) return std::unexpected(invalid_type(v, "a boolean"));
  return *b;
}

Read<std::string> JsonReader::text(const Value& v) const {
  const auto* s = v.as_string();
  if (s == nullptr) return std::unexpected(invalid_type(v, "a string"));
  return *s;
}

Read<std::optional<std::string>> JsonReader::optional_text(const Value& v) const {
  // Must come before `text`, which refuses null. Any other value that is not a string is still an
  // error.
  if (v.is_null()) return std::optional<std::string>();
  auto s = text(v);
  if (!s) return std::unexpected(s.error());
  return std::optional<std::string>(std::move(*s));
}

Read<std::vector<std::string>> JsonReader::texts(const Value& v) const {
  const auto* array = v.as_array();
  if (array == nullptr) return std::unexpected(invalid_type(v, "a sequence"));
  std::vector<std::string> out;
  out.reserve(array->size());
  for (const auto& element : *array) {
    auto s = text(element);
    // One bad element fails the whole list; what was read so far is dropped.
    if (!s) return std::unexpected(s.error());
    out.push_back(std::move(*s));
  }
  return out;
}

Read<std::map<std::string, std::string>> JsonReader::text_map(const Value& v) const {
  const auto* object = v.as_object();
  if (object == nullptr) return std::unexpected(invalid_type(v, "a map"));
  std::map<std::string, std::string> out;
  for (const auto& member : *object) {
    auto s = text(member.value);
    if (!s) return std::unexpected(s.error());
    // Assignment rather than `emplace`, which would keep the first of two equal keys.
    out[member.key] = std::move(*s);
  }
  return out;
}

// Reads two levels of objects around lists of strings, such as {"a":{"x":["p"]}}.
Read<std::map<std::string, std::map<std::string, std::vector<std::string>>>> JsonReader::folded(
    const Value& v) const {
  const auto* object = v.as_object();
  if (object == nullptr) return std::unexpected(invalid_type(v, "a map"));
  std::map<std::string, std::map<std::string, std::vector<std::string>>> out;
  for (const auto& member : *object) {
    const auto* inner = member.value.as_object();
    if (inner == nullptr) return std::unexpected(invalid_type(member.value, "a map"));
    std::map<std::string, std::vector<std::string>> folders;
    for (const auto& folder : *inner) {
      auto list = texts(folder.value);
      if (!list) return std::unexpected(list.error());
      folders[folder.key] = std::move(*list);
    }
    // A repeated outer key replaces the whole inner map and does not merge:
    // {"a":{"x":[]},"a":{"y":[]}} leaves only "y" under "a".
    out[member.key] = std::move(folders);
  }
  return out;
}

// The widened value shows its 32-bit rounding: 0.1f becomes 0.10000000149011612. `fallback` is
// written unchecked, so it must be finite itself.
Json f32_json(float value, float fallback) {
  return static_cast<double>(std::isfinite(value) ? value : fallback);
}

// Null for an empty optional, which `optional_text` reads back as empty; an empty string stays a
// string.
Json optional_text_json(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace korvo::internal
