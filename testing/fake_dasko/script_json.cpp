// testing/fake_dasko/script_json.cpp — the strict readers of a script's values.
#include "testing/fake_dasko/script_json.h"

#include <fmt/format.h>

#include <algorithm>

namespace korvo_testing::fake_dasko::script_json {

// The place of a value in the script, for error texts: "steps[2].frame.rows[0]".
std::string member_of(std::string_view where, std::string_view name) {
  // An empty `where` is the root of the script: "steps" stays "steps", while "steps[1]" and
  // "frame" join to "steps[1].frame".
  return where.empty() ? std::string(name) : fmt::format("{}.{}", where, name);
}
std::string element_of(std::string_view where, std::size_t index) {
  return fmt::format("{}[{}]", where, index);
}

// Returning std::unexpected rather than a Parsed lets a reader of any result type write `return
// fail(...)`.
std::unexpected<std::string> fail(std::string_view where, std::string_view what) {
  if (where.empty()) return std::unexpected(std::string(what));
  return std::unexpected(fmt::format("{}: {}", where, what));
}

// Checks names only: a member that is absent or has the wrong type is left to the caller. The
// pointer returned on success is to `value` itself and owns nothing.
Parsed<const Json*> object(const Json& value, std::string_view where,
                           std::initializer_list<std::string_view> members) {
  if (!value.is_object()) return fail(where, "expected an object");
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (std::find(members.begin(), members.end(), it.key()) == members.end()) {
      return fail(where, fmt::format("unknown member \"{}\"", it.key()));
    }
  }
  return &value;
}

// The pointer is into `object` and lasts no longer than it. A member that is present but null
// gives a non-null pointer, so "width": null is a type error and not a request for the default.
const Json* find(const Json& object, std::string_view name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// The type is tested before get(), which would convert a negative or fractional number instead of
// refusing it. The range test is what makes the narrowing in unsigned_as lossless: for
// std::uint16_t, 70000 fails with "70000 is out of range (at most 65535)".
Parsed<std::uint64_t> unsigned_number(const Json& value, std::string_view where,
                                      std::uint64_t max) {
  if (!value.is_number_unsigned()) return fail(where, "expected an unsigned integer");
  const auto n = value.get<std::uint64_t>();
  if (n > max) return fail(where, fmt::format("{} is out of range (at most {})", n, max));
  return n;
}

Parsed<std::string> text(const Json& value, std::string_view where) {
  if (!value.is_string()) return fail(where, "expected a string");
  return value.get<std::string>();
}

Parsed<bool> boolean(const Json& value, std::string_view where) {
  if (!value.is_boolean()) return fail(where, "expected true or false");
  return value.get<bool>();
}

// Members such as "close": true exist only to be present; false would read as "don't".
Parsed<bool> only_true(const Json& value, std::string_view where) {
  // The short circuit matters: get<bool>() must not run on a value that is not a boolean.
  if (!value.is_boolean() || !value.get<bool>()) return fail(where, "expected true");
  return true;
}

Parsed<const Json*> array(const Json& value, std::string_view where) {
  if (!value.is_array()) return fail(where, "expected an array");
  return &value;
}

// One element that is not a string fails the whole list and is named by its index; an empty array
// gives an empty list.
Parsed<std::vector<std::string>> texts(const Json& value, std::string_view where) {
  auto list = array(value, where);
  if (!list) return std::unexpected(list.error());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto t = text(value[i], element_of(where, i));
    if (!t) return std::unexpected(t.error());
    out.push_back(*std::move(t));
  }
  return out;
}

}  // namespace korvo_testing::fake_dasko::script_json
