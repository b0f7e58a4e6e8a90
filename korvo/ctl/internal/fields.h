// korvo/ctl/internal/fields.h — the field tables behind the ctl messages. Each request and page
// operation lists its fields once, with where each value lives; the same list then reads the
// object form, reads the positional form and writes the compact line, so the three cannot drift.
//   cmd::BrowserOpen v;
//   std::vector<Field> fields{field("url", v.url), field("wait", v.wait, kOmittable)};
//   auto read = read_object_fields(pairs, fields);  // "missing field `url`", ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/strict_json.h"

namespace korvo::ctl::internal {

using korvo_client::strict_json::Member;
using korvo_client::strict_json::Value;

// The members of an object other than its tag, in input order.
using Pairs = std::span<const Member* const>;

// How one kind of field value is read and written. Specialised for each type a field may have;
// `kRequired` says whether the object form fails when the key is absent.
template <class T>
struct FieldCodec;

struct Field {
  std::string_view name;
  bool required = false;   // object form: an absent key is "missing field"
  bool omittable = false;  // positional form: may be left out at the end, keeping its default
  std::function<std::expected<void, std::string>(const Value&)> read;
  std::function<void(std::string&)> write;
};

inline constexpr bool kOmittable = true;

// A field stored in `slot`; the slot's initial value is the default of an absent field.
template <class T>
Field field(std::string_view name, T& slot, bool omittable = false) {
  return Field{
      .name = name,
      .required = FieldCodec<T>::kRequired,
      .omittable = omittable,
      .read = [&slot](const Value& v) -> std::expected<void, std::string> {
        auto read = FieldCodec<T>::read(v);
        if (!read) return std::unexpected(read.error());
        slot = std::move(*read);
        return {};
      },
      .write = [&slot](std::string& out) { FieldCodec<T>::write(out, slot); },
  };
}

// Object form: walks `pairs` in order, reading each key that names a field and skipping the
// rest; then reports the first required field that did not occur.
std::expected<void, std::string> read_object_fields(Pairs pairs, std::span<Field> fields);

// Positional form: element i is field i. A missing element fails unless the field is omittable;
// `expected` names the record for "invalid length", e.g.
// "struct variant Request::BrowserOpen with 3 elements".
std::expected<void, std::string> read_positional_fields(std::span<const Value> elements,
                                                        std::span<Field> fields,
                                                        std::string_view expected);

// Appends `,"name":value` for every field, in order.
void write_fields(std::string& out, std::span<const Field> fields);

// "one of `a`, `b`, `c`" — how the error texts list accepted names.
std::string one_of(std::span<const std::string_view> names);

// "invalid type: <value>, expected <what>" and "invalid value: ...".
std::string invalid_type(const Value& value, std::string_view what);
std::string invalid_value(const Value& value, std::string_view what);

// "{n} elements" / "1 element".
std::string elements(std::size_t n);

// A unit variant written as its name, or as an object with one key naming it whose value is null
// or an empty object. `accepted` lists every accepted name (aliases included) with the index it
// gives; the error texts list them in this order.
struct NamedVariant {
  std::string_view name;
  std::size_t index;
};
std::expected<std::size_t, std::string> read_unit_variant(const Value& value,
                                                          std::span<const NamedVariant> accepted);

// An integer in [min, max]; other numbers and values fail with `what` as the expected part.
std::expected<std::int64_t, std::string> read_integer(const Value& value, std::int64_t min,
                                                      std::int64_t max, std::string_view what);

void append_string(std::string& out, std::string_view text);

template <>
struct FieldCodec<std::string> {
  static constexpr bool kRequired = true;
  static std::expected<std::string, std::string> read(const Value& v) {
    if (const auto* s = v.as_string()) return *s;
    return std::unexpected(invalid_type(v, "a string"));
  }
  static void write(std::string& out, const std::string& s) { append_string(out, s); }
};

template <>
struct FieldCodec<bool> {
  static constexpr bool kRequired = false;  // every boolean field has a default
  static std::expected<bool, std::string> read(const Value& v) {
    if (const auto* b = v.as_bool()) return *b;
    return std::unexpected(invalid_type(v, "a boolean"));
  }
  static void write(std::string& out, bool b) { out.append(b ? "true" : "false"); }
};

template <>
struct FieldCodec<std::uint16_t> {
  static constexpr bool kRequired = true;
  static std::expected<std::uint16_t, std::string> read(const Value& v) {
    auto n = read_integer(v, 0, 65535, "u16");
    if (!n) return std::unexpected(n.error());
    return static_cast<std::uint16_t>(*n);
  }
  static void write(std::string& out, std::uint16_t n) { out.append(std::to_string(n)); }
};

template <>
struct FieldCodec<std::uint32_t> {
  static constexpr bool kRequired = true;
  static std::expected<std::uint32_t, std::string> read(const Value& v) {
    auto n = read_integer(v, 0, 4294967295, "u32");
    if (!n) return std::unexpected(n.error());
    return static_cast<std::uint32_t>(*n);
  }
  static void write(std::string& out, std::uint32_t n) { out.append(std::to_string(n)); }
};

// An optional value: null and an absent key are both none; none is written as null.
template <class T>
struct FieldCodec<std::optional<T>> {
  static constexpr bool kRequired = false;
  static std::expected<std::optional<T>, std::string> read(const Value& v) {
    if (v.is_null()) return std::optional<T>();
    auto inner = FieldCodec<T>::read(v);
    if (!inner) return std::unexpected(inner.error());
    return std::optional<T>(std::move(*inner));
  }
  static void write(std::string& out, const std::optional<T>& v) {
    if (v) {
      FieldCodec<T>::write(out, *v);
    } else {
      out.append("null");
    }
  }
};

}  // namespace korvo::ctl::internal
