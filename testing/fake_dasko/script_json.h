// testing/fake_dasko/script_json.h — the strict reading of a script's JSON that the script reader
// and its steps share: each helper gives the value or a one-line reason that names the place,
// e.g. `steps[1].frame: unknown member "widht"`.
//   auto n = unsigned_as<std::uint16_t>(value, member_of(where, "width"));
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json.h"
#include "testing/fake_dasko/script.h"

namespace korvo_testing::fake_dasko::script_json {

using korvo_client::Json;

template <class T>
using Parsed = std::expected<T, std::string>;

// The place of a value in the script, for error texts: "steps[2].frame.rows[0]".
std::string member_of(std::string_view where, std::string_view name);
std::string element_of(std::string_view where, std::size_t index);

std::unexpected<std::string> fail(std::string_view where, std::string_view what);

// `value` when it is an object whose members are all among `members`.
Parsed<const Json*> object(const Json& value, std::string_view where,
                           std::initializer_list<std::string_view> members);
// The member `name` of `object`, or null.
const Json* find(const Json& object, std::string_view name);
Parsed<std::uint64_t> unsigned_number(const Json& value, std::string_view where,
                                      std::uint64_t max);
Parsed<std::string> text(const Json& value, std::string_view where);
Parsed<bool> boolean(const Json& value, std::string_view where);
// Members such as "close": true exist only to be present; false would read as "don't".
Parsed<bool> only_true(const Json& value, std::string_view where);
Parsed<const Json*> array(const Json& value, std::string_view where);
Parsed<std::vector<std::string>> texts(const Json& value, std::string_view where);

template <class T>
Parsed<T> unsigned_as(const Json& value, std::string_view where) {
  auto n = unsigned_number(value, where, std::numeric_limits<T>::max());
  if (!n) return std::unexpected(n.error());
  return static_cast<T>(*n);
}

// An optional member of `object`: its default when absent, else `parse` of it.
template <class T, class Parse>
Parsed<T> optional_member(const Json& object, std::string_view where, std::string_view name,
                          T fallback, Parse parse) {
  const Json* value = find(object, name);
  if (value == nullptr) return fallback;
  return parse(*value, member_of(where, name));
}

// One step of `steps` (script_steps.cpp).
Parsed<Step> parse_step(const Json& value, std::string_view where);

// The steps that draw the screen (script_screen_steps.cpp): "frame" and "diff".
Parsed<Step> frame_step(const Json& value, std::string_view where);
Parsed<Step> diff_step(const Json& value, std::string_view where);

// The shell's side messages (script_shell_steps.cpp): "sidebars", "dock_rect", "workspaces".
Parsed<Step> sidebars_step(const Json& value, std::string_view where);
Parsed<Step> dock_rect_step(const Json& value, std::string_view where);
Parsed<Step> workspaces_step(const Json& value, std::string_view where);

// The API socket's answers (script_api.cpp): {"replies": {METHOD: REPLY}, "default": REPLY}.
Parsed<ApiScript> api_script(const Json& value, std::string_view where);

}  // namespace korvo_testing::fake_dasko::script_json
