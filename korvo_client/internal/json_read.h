// korvo_client/internal/json_read.h — lenient reading of the daemon's JSON replies. A member that
// is missing, or of another JSON type, gives the reader's default instead of an error: daemons of
// other versions add, drop and retype members, and one odd member must not cost the whole reply.
// Shared by the control methods; every function takes any value and never throws.
//   std::string name = json_read::text(row, "name");
//   auto rows = json_read::object_rows(result, "agents", read_agent);
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "korvo_client/json.h"

namespace korvo_client::internal::json_read {

// The member `key` of `value` when `value` is an object that has one; nullptr otherwise.
const Json* member(const Json& value, std::string_view key);
// As member, but null instead of nullptr: an absent nested object reads as all defaults.
const Json& member_or_null(const Json& value, std::string_view key);

// The member when it is a string, else `fallback`.
std::string text(const Json& obj, std::string_view key, std::string fallback = "");
// The member when it is a string (the empty string included), else nullopt.
std::optional<std::string> optional_text(const Json& obj, std::string_view key);
// As optional_text, but the empty string is nullopt too.
std::optional<std::string> non_empty_text(const Json& obj, std::string_view key);

// The member when it is a JSON boolean, else `fallback`.
bool boolean(const Json& obj, std::string_view key, bool fallback = false);
// The member when it is a JSON boolean, else nullopt.
std::optional<bool> optional_boolean(const Json& obj, std::string_view key);

// `value` when it is a non-negative JSON integer that fits T. Floats (2.0 included), negative
// integers and every other type give nullopt.
template <std::unsigned_integral T>
std::optional<T> unsigned_value(const Json& value);
// unsigned_value of the member `key`; nullopt when there is none.
template <std::unsigned_integral T>
std::optional<T> unsigned_int(const Json& obj, std::string_view key);

// The member when it is an array, else nullptr.
const Json* array(const Json& obj, std::string_view key);
// The string items of the member's array, in order; items of other types are skipped. A missing
// or non-array member gives an empty list.
std::vector<std::string> strings(const Json& obj, std::string_view key);

// The rows of the member's array: each item that is an object and that `read` turns into a row
// (`read(const Json&)` returns std::optional<Row>), in the reply's order. Other items are
// dropped; a missing or non-array member gives an empty list.
template <class Read>
auto object_rows(const Json& obj, std::string_view key, Read read);

// A tab number written as text: an optional "+", then only the digits 0-9, at least one, with a
// value of at most 65535. Anything else (empty, a sign alone, "-", other characters, overflow)
// gives nullopt.
std::optional<std::uint16_t> decimal_u16(std::string_view text);

// Implementation of the templates.

template <std::unsigned_integral T>
std::optional<T> unsigned_value(const Json& value) {
  std::uint64_t n = 0;
  if (value.is_number_unsigned()) {
    n = value.get<std::uint64_t>();
  } else if (value.is_number_integer()) {
    const auto signed_n = value.get<std::int64_t>();
    if (signed_n < 0) return std::nullopt;
    n = static_cast<std::uint64_t>(signed_n);
  } else {
    return std::nullopt;
  }
  if (n > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(n);
}

template <std::unsigned_integral T>
std::optional<T> unsigned_int(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr) return std::nullopt;
  return unsigned_value<T>(*v);
}

template <class Read>
auto object_rows(const Json& obj, std::string_view key, Read read) {
  using Row = typename std::invoke_result_t<Read&, const Json&>::value_type;
  std::vector<Row> rows;
  const Json* items = array(obj, key);
  if (items == nullptr) return rows;
  for (const Json& item : *items) {
    if (!item.is_object()) continue;
    if (auto row = read(item)) rows.push_back(std::move(*row));
  }
  return rows;
}

}  // namespace korvo_client::internal::json_read
