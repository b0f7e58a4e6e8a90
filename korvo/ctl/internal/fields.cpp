// korvo/ctl/internal/fields.cpp — reading and writing the fields of a ctl message by its table.
#include "korvo/ctl/internal/fields.h"

#include <fmt/format.h>

namespace korvo::ctl::internal {
namespace strict_json = korvo_client::strict_json;

// Goes through the members in the order they were written and stops at the first error; fields
// read before it stay changed. A key that matches no field is skipped without an error.
std::expected<void, std::string> read_object_fields(Pairs pairs, std::span<Field> fields) {
  std::vector<bool> seen(fields.size(), false);
  for (const Member* pair : pairs) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name != pair->key) continue;
      // A repeated key fails before its second value is looked at.
      if (seen[i]) return std::unexpected(fmt::format("duplicate field `{}`", fields[i].name));
      seen[i] = true;
      if (auto read = fields[i].read(pair->value); !read) return read;
      break;
    }
  }
  // Runs after the values are read, so a bad value is reported ahead of a missing field. Missing
  // ones are reported in table order, the first alone.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].required && !seen[i]) {
      return std::unexpected(fmt::format("missing field `{}`", fields[i].name));
    }
  }
  return {};
}

// Element i belongs to field i. With one element for two fields that may not be left out, the
// error is "invalid length 1".
std::expected<void, std::string> read_positional_fields(std::span<const Value> elements,
                                                        std::span<Field> fields,
                                                        std::string_view expected) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i >= elements.size()) {
      // Skips just this field; a later one that may not be left out still fails.
      if (fields[i].omittable) continue;
      return std::unexpected(fmt::format("invalid length {}, expected {}", i, expected));
    }
    if (auto read = fields[i].read(elements[i]); !read) return read;
  }
  if (elements.size() > fields.size()) {
    // The function is named with its namespace because the parameter elements hides it here.
    return std::unexpected(fmt::format("invalid length {}, expected {} in sequence",
                                       elements.size(), internal::elements(fields.size())));
  }
  return {};
}

// A comma goes before every field, so out must already hold an earlier member of the object, such
// as cmd.
void write_fields(std::string& out, std::span<const Field> fields) {
  for (const Field& f : fields) {
    out.push_back(',');
    append_string(out, f.name);
    out.push_back(':');
    f.write(out);
  }
}

std::string one_of(std::span<const std::string_view> names) {
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.append(", ");
    out.append("`").append(names[i]).append("`");
  }
  return out;
}

std::string invalid_type(const Value& value, std::string_view what) {
  return fmt::format("invalid type: {}, expected {}", strict_json::describe(value), what);
}

std::string invalid_value(const Value& value, std::string_view what) {
  return fmt::format("invalid value: {}, expected {}", strict_json::describe(value), what);
}

std::string elements(std::size_t n) {
  return n == 1 ? std::string("1 element") : fmt::format("{} elements", n);
}

// Accepts a name as a plain string, or as an object whose single key is the name and whose value
// is null or {}. The result is the index stored with the name, not its position in the list, so
// several names can share one.
std::expected<std::size_t, std::string> read_unit_variant(const Value& value,
                                                          std::span<const NamedVariant> accepted) {
  const auto lookup = [&](const std::string& name) -> std::expected<std::size_t, std::string> {
    for (const NamedVariant& v : accepted) {
      if (v.name == name) return v.index;
    }
    std::vector<std::string_view> names;
    names.reserve(accepted.size());
    for (const NamedVariant& v : accepted) names.push_back(v.name);
    return std::unexpected(fmt::format("unknown variant `{}`, expected {}", name, one_of(names)));
  };
  if (const auto* name = value.as_string()) return lookup(*name);
  if (const auto* object = value.as_object()) {
    if (object->size() != 1) return std::unexpected(invalid_value(value, "map with a single key"));
    const Member& only = object->front();
    // The name is looked up before its value is checked, so an unknown name is the error reported
    // when both are wrong.
    auto index = lookup(only.key);
    if (!index) return index;
    const auto* inner = only.value.as_object();
    if (!only.value.is_null() && !(inner != nullptr && inner->empty())) {
      return std::unexpected(invalid_type(only.value, "unit"));
    }
    return index;
  }
  return std::unexpected(invalid_type(value, "string or map"));
}

// Each number form is checked against one bound: unsigned against max, negative against min. With
// a max of 65535, 65536 is an invalid value, while a float or a string is an invalid type.
std::expected<std::int64_t, std::string> read_integer(const Value& value, std::int64_t min,
                                                      std::int64_t max, std::string_view what) {
  const auto* number = value.as_number();
  if (number == nullptr || number->form == strict_json::Number::Form::Float) {
    return std::unexpected(invalid_type(value, what));
  }
  if (number->form == strict_json::Number::Form::Unsigned) {
    // max must not be negative, since the cast would turn it into a huge bound. Comparing as
    // unsigned also refuses numbers too large for the signed result before they are converted.
    if (number->unsigned_value > static_cast<std::uint64_t>(max)) {
      return std::unexpected(invalid_value(value, what));
    }
    return static_cast<std::int64_t>(number->unsigned_value);
  }
  if (number->negative_value < min) return std::unexpected(invalid_value(value, what));
  return number->negative_value;
}

void append_string(std::string& out, std::string_view text) {
  strict_json::append_quoted(out, text);
}

}  // namespace korvo::ctl::internal
