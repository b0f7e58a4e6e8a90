// korvo_client/strict_json.h — the strict JSON reader for formats whose texts must be exact: the
// ctl requests, settings.json, stored chat records. Unlike nlohmann's parser it keeps every
// member of an object (repeated keys included, in input order), keeps integers exact (no double
// in between), records where each value ended so that readers can report "at line L column C",
// and names a value the way the error texts of these formats do ("integer `-1`", "sequence").
//   auto value = strict_json::parse(line);
//   if (!value) return std::unexpected(value.error().to_string());  // "... at line 1 column 7"
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvo_client::strict_json {

// A JSON number as written. Integers without fraction or exponent that fit stay exact: `Unsigned`
// for 0 and up (to 18446744073709551615), `Negative` for the rest down to INT64_MIN ("-0" is a
// Negative zero). Every other number is `Float`.
struct Number {
  enum class Form { Unsigned, Negative, Float };
  Form form = Form::Unsigned;
  std::uint64_t unsigned_value = 0;  // Form::Unsigned
  std::int64_t negative_value = 0;   // Form::Negative
  double float_value = 0;            // Form::Float; also the approximate value of the integers
};

struct Member;

struct Value {
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;  // every member in input order, repeated keys included

  std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> data;
  // Offset into the parsed text just past this value's last character.
  std::size_t end = 0;

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
  const bool* as_bool() const { return std::get_if<bool>(&data); }
  const Number* as_number() const { return std::get_if<Number>(&data); }
  const std::string* as_string() const { return std::get_if<std::string>(&data); }
  const Array* as_array() const { return std::get_if<Array>(&data); }
  const Object* as_object() const { return std::get_if<Object>(&data); }
};

struct Member {
  std::string key;
  std::size_t key_end = 0;  // offset just past the key's closing quote
  Value value;
};

// Arrays and objects nested this deep (the outermost counting as the first) are refused with
// "recursion limit exceeded"; one level less is read.
inline constexpr std::size_t kDepthLimit = 128;

// Line and column of an offset: lines count from 1; the column is the number of characters
// (code points) read on that line up to and including the one before `offset`.
struct Position {
  std::size_t line = 1;
  std::size_t column = 0;
};
Position position_at(std::string_view text, std::size_t offset);

// A fault found while the text itself was read, e.g. "trailing characters", "expected `:`",
// "EOF while parsing a string", "recursion limit exceeded".
struct ParseError {
  std::string message;
  Position position;
  // "<message> at line L column C".
  std::string to_string() const;
};

// Exactly one JSON value; only white space (space, tab, line feed, carriage return) may follow it.
// Text that is not UTF-8 is refused.
std::expected<Value, ParseError> parse(std::string_view text);

// `message` at the position of `offset` in `text`, for faults a reader notices after parsing
// (a missing "cmd" is reported where its object ended).
ParseError error_at(std::string_view text, std::size_t offset, std::string message);

// How error texts name an unexpected value: "null", "boolean `true`", "integer `-1`",
// "floating point `3.0`", "string \"a\\\"b\"", "sequence", "map".
std::string describe(const Value& value);
// The same names without the value ("boolean", "integer", "string", ...), for texts that must not
// repeat what was read (a secret among them).
std::string_view describe_kind(const Value& value);

// The last member named `key`, the way a parser that keeps one value per key sees the object;
// nullptr when there is none.
const Value* find_last(const Value::Object& object, std::string_view key);

// `text` as a JSON string literal: quotation mark and backslash escaped, \b \t \n \f \r, other
// control characters as \u00xx (lower-case hex), everything else (solidus, U+007F, non-ASCII)
// as it is. Appends to `out`.
void append_quoted(std::string& out, std::string_view text);

// `text` the way error messages show it: in double quotes, with backslash escapes for the quote,
// the backslash, \n \r \t \0 and other control characters (C0, DEL, C1) as \u{xx}.
void append_debug_quoted(std::string& out, std::string_view text);

}  // namespace korvo_client::strict_json
