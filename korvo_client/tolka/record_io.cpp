// korvo_client/tolka/record_io.cpp — the value kinds of the tolka records, their refusal texts and
// the conversion of a peer's parsed JSON into the reader's input.
#include "korvo_client/tolka/record_io.h"

#include <fmt/format.h>

#include <limits>

#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"

namespace korvo_client::tolka {

std::string ReadError::to_string() const {
  if (path.empty()) return problem;
  return fmt::format("{} at {}", problem, path);
}

// Paths grow from the inside out: the reader that met the problem leaves `path` empty, and each
// enclosing reader puts its own step in front. "role" at index 2 becomes "[2].role", and under
// `items` that becomes "items[2].role". An index follows its key without a dot, hence the test for
// '['.
ReadError ReadError::under(std::string_view key) && {
  if (path.empty()) {
    path = std::string(key);
  } else if (path.front() == '[') {
    path = fmt::format("{}{}", key, path);
  } else {
    path = fmt::format("{}.{}", key, path);
  }
  return std::move(*this);
}

// A list directly inside a list joins without a dot: "[1]" seen from index 2 is "[2][1]", while
// "role" becomes "[2].role".
ReadError ReadError::at_index(std::size_t index) && {
  if (path.empty() || path.front() == '[') {
    path = fmt::format("[{}]{}", index, path);
  } else {
    path = fmt::format("[{}].{}", index, path);
  }
  return std::move(*this);
}

ReadError invalid_type(const Value& value, std::string_view expected) {
  return ReadError{
      fmt::format("invalid type: {}, expected {}", strict_json::describe(value), expected), {}};
}

std::string duplicate_field(std::string_view key) {
  return fmt::format("duplicate field `{}`", key);
}
std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }
// With 2 and 2 the text names one length, "a sequence of 2 elements"; with 2 and 4 it says "2 to 4
// elements".
std::string invalid_length(std::size_t got, std::size_t shortest, std::size_t longest) {
  if (shortest == longest) {
    return fmt::format("invalid length {}, expected a sequence of {} elements", got, longest);
  }
  return fmt::format("invalid length {}, expected a sequence of {} to {} elements", got, shortest,
                     longest);
}

namespace {

// Copies the JSON tree into a `Value` tree, one call deeper for each nested array or object.
// `depth` counts the containers around this value, 0 for the outermost. Errors from here carry no
// path, since the inner error is returned as it is.
Read<Value> convert(const Json& json, std::size_t depth) {
  Value v;
  switch (json.type()) {
    case Json::value_t::null:
      v.data = nullptr;
      break;
    case Json::value_t::boolean:
      v.data = json.get<bool>();
      break;
    case Json::value_t::number_unsigned: {
      strict_json::Number n;
      n.form = strict_json::Number::Form::Unsigned;
      n.unsigned_value = json.get<std::uint64_t>();
      // The double may round above 2^53; the exact number is the one in `unsigned_value`, which
      // the integer codecs read.
      n.float_value = static_cast<double>(n.unsigned_value);
      v.data = n;
      break;
    }
    case Json::value_t::number_integer: {
      // nlohmann's parser stores non-negative integers as unsigned; a signed one that is not
      // negative was built in code and means the same number.
      const auto i = json.get<std::int64_t>();
      strict_json::Number n;
      if (i >= 0) {
        n.form = strict_json::Number::Form::Unsigned;
        n.unsigned_value = static_cast<std::uint64_t>(i);
      } else {
        n.form = strict_json::Number::Form::Negative;
        n.negative_value = i;
      }
      n.float_value = static_cast<double>(i);
      v.data = n;
      break;
    }
    case Json::value_t::number_float: {
      strict_json::Number n;
      n.form = strict_json::Number::Form::Float;
      n.float_value = json.get<double>();
      v.data = n;
      break;
    }
    case Json::value_t::string:
      v.data = json.get_ref<const std::string&>();
      break;
    case Json::value_t::array: {
      // Tested before any element is visited, so even an empty array at the limit is refused.
      // Scalars are not tested: they add no further level.
      if (depth + 1 >= strict_json::kDepthLimit) {
        return std::unexpected(ReadError{"recursion limit exceeded", {}});
      }
      Value::Array array;
      array.reserve(json.size());
      for (const auto& element : json) {
        auto e = convert(element, depth + 1);
        if (!e) return e;
        array.push_back(std::move(*e));
      }
      v.data = std::move(array);
      break;
    }
    case Json::value_t::object: {
      if (depth + 1 >= strict_json::kDepthLimit) {
        return std::unexpected(ReadError{"recursion limit exceeded", {}});
      }
      Value::Object object;
      object.reserve(json.size());
      for (const auto& [key, element] : json.items()) {
        auto e = convert(element, depth + 1);
        if (!e) return e;
        object.push_back(strict_json::Member{key, 0, std::move(*e)});
      }
      v.data = std::move(object);
      break;
    }
    // JSON text has no binary values, and nlohmann uses `discarded` to mark a parse that failed
    // without throwing, so neither has a counterpart in `Value`.
    case Json::value_t::binary:
    case Json::value_t::discarded:
      return std::unexpected(ReadError{"not a JSON value", {}});
  }
  return v;
}

// The number if it has the unsigned form, otherwise null. A peer's -1 arrives as Negative and its
// 3.0 as Float, so neither reads as an integer, although 3.0 is whole.
const strict_json::Number* as_integer(const Value& v) {
  const auto* n = v.as_number();
  if (!n || n->form != strict_json::Number::Form::Unsigned) return nullptr;
  return n;
}

}  // namespace

Read<Value> from_json(const Json& json) { return convert(json, 0); }

Json parse_written(std::string_view text) { return parse_json_or_discarded(text); }

Read<Value> parse_text(std::string_view text) {
  auto value = strict_json::parse(text);
  // The parser's own message becomes the whole problem. The path stays empty because no record has
  // been entered yet.
  if (!value) return std::unexpected(ReadError{value.error().to_string(), {}});
  return std::move(*value);
}

void write_string(std::string& out, std::string_view text) {
  strict_json::append_quoted(out, internal::from_utf8_lossy(text));
}

// Nothing is converted: the number 3 is refused here, not read as "3".
Read<std::string> Codec<std::string>::read(const Value& v, Source) {
  if (const auto* s = v.as_string()) return *s;
  return std::unexpected(invalid_type(v, "a string"));
}

Read<std::uint64_t> Codec<std::uint64_t>::read(const Value& v, Source) {
  if (const auto* n = as_integer(v)) return n->unsigned_value;
  return std::unexpected(invalid_type(v, "u64"));
}
void Codec<std::uint64_t>::write(std::string& out, std::uint64_t v) {
  fmt::format_to(std::back_inserter(out), "{}", v);
}

Read<std::uint32_t> Codec<std::uint32_t>::read(const Value& v, Source) {
  if (const auto* n = as_integer(v)) {
    // The range is checked before the cast, which would otherwise wrap 4294967296 to 0. A number
    // that is too large falls through to the same "u32" refusal as a value of another kind.
    if (n->unsigned_value <= std::numeric_limits<std::uint32_t>::max()) {
      return static_cast<std::uint32_t>(n->unsigned_value);
    }
  }
  return std::unexpected(invalid_type(v, "u32"));
}
void Codec<std::uint32_t>::write(std::string& out, std::uint32_t v) {
  fmt::format_to(std::back_inserter(out), "{}", v);
}

Read<bool> Codec<bool>::read(const Value& v, Source) {
  if (const auto* b = v.as_bool()) return *b;
  return std::unexpected(invalid_type(v, "a boolean"));
}

// Returns a position in `names`, which the enum codec casts straight to the enumerator, so
// reordering the names without the enumerators would change what is read. Names must match
// exactly, case included.
Read<std::size_t> read_enum_index(const Value& v, Source s,
                                  std::span<const std::string_view> names) {
  auto unknown = [&](std::string_view name) {
    std::string expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Separators for three names give "`a`, `b` or `c`"; for two, "`a` or `b`"; a single name
      // gets none.
      if (i) expected += i + 1 == names.size() ? " or " : ", ";
      expected += fmt::format("`{}`", names[i]);
    }
    return ReadError{fmt::format("unknown variant `{}`, expected {}", name, expected), {}};
  };
  auto find = [&](std::string_view name) -> Read<std::size_t> {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return i;
    }
    return std::unexpected(unknown(name));
  };
  if (const auto* text = v.as_string()) return find(*text);
  if (const auto* object = v.as_object()) {
    // Also keeps `front()` below from being called on an empty object.
    if (object->size() != 1) {
      return std::unexpected(invalid_type(v, "a string or a map with a single key"));
    }
    const auto& member = object->front();
    // The name is looked up before the payload, so an unknown name holding a bad payload is
    // reported as an unknown variant.
    auto index = find(member.key);
    if (!index) return index;
    const auto* payload = member.value.as_object();
    const bool empty_object = payload && payload->empty();
    // With `{"working":{}}` a watch line reads as `working`, while the other two sources refuse
    // it; `{"working":null}` reads from all three.
    if (member.value.is_null() || (s == Source::Watch && empty_object)) return index;
    // The path names the member, so a bad payload of `working` is reported "at working", with the
    // enclosing keys added in front by the callers.
    return std::unexpected(std::move(invalid_type(member.value, "unit variant")).under(member.key));
  }
  return std::unexpected(invalid_type(v, "a string or a map with a single key"));
}

}  // namespace korvo_client::tolka
