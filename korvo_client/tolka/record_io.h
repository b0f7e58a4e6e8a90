// korvo_client/tolka/record_io.h — the one reader and writer behind every tolka record. A record
// declares its key table once (key, presence class, how the writer treats it); this file turns
// that table into the object reader, the positional reader, the duplicate rule of the input's
// source and the compact writer, so no record reads JSON by hand.
//   const Table<Quote>& Quote::table() {
//     static const auto t = Table<Quote>().required("who", &Quote::who).required("text",
//     &Quote::text); return t;
//   }
//   auto quote = read_text<Quote>(body, Source::Stored);  // expected<Quote, ReadError>
//   std::string json = write_text(*quote);                // {"who":"…","text":"…"}
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "korvo_client/json_fwd.h"
#include "korvo_client/strict_json.h"

namespace korvo_client::tolka {

using strict_json::Value;

// Where a value came from. The sources differ in two rules only: a key repeated in one object,
// and the payload of an enumeration given as an object with one member.
enum class Source {
  // The parsed `result` or `params` of a peer's message. Its parser kept one member per key, so a
  // repeated key counts once with its last value.
  Reply,
  // A line of a watch stream: as Reply, and `{"working":{}}` reads like `{"working":null}`.
  Watch,
  // Text or bytes this client stored itself: a key of a record's table given twice refuses it.
  Stored,
};

// Why a value did not read as a record. Callers of the agents' chat API show their own sentence
// instead; stored-document openers log `to_string()`.
struct ReadError {
  std::string problem;  // e.g. "missing field `id`"
  std::string path;     // where, from the outermost record: "items[2].role"; empty at the top

  // "missing field `id` at items[2]" (no " at …" for the outermost value).
  std::string to_string() const;
  // This error seen from the record that holds it under `key` (or at list index `index`).
  ReadError under(std::string_view key) &&;
  ReadError at_index(std::size_t index) &&;

  friend bool operator==(const ReadError&, const ReadError&) = default;
};

template <class T>
using Read = std::expected<T, ReadError>;

// "invalid type: <describe(value)>, expected <expected>".
ReadError invalid_type(const Value& value, std::string_view expected);

// A peer's parsed JSON as a reader input. Objects come one member per key already. Nesting deeper
// than strict_json::kDepthLimit is refused, so a hostile reply cannot exhaust the stack.
Read<Value> from_json(const Json& json);

// Appends `text` as a JSON string. Text that is not valid UTF-8 is written with U+FFFD in place of
// each bad sequence, so the writers' output is always valid JSON.
void write_string(std::string& out, std::string_view text);

// How a value of type T reads and writes. Specialised below for the value kinds; records get
// theirs from their table, enumerations from `EnumNames`.
template <class T>
struct Codec;

template <>
struct Codec<std::string> {
  static Read<std::string> read(const Value& v, Source s);
  static void write(std::string& out, const std::string& v) { write_string(out, v); }
};
template <>
struct Codec<std::uint64_t> {
  static Read<std::uint64_t> read(const Value& v, Source s);
  static void write(std::string& out, std::uint64_t v);
};
template <>
struct Codec<std::uint32_t> {
  static Read<std::uint32_t> read(const Value& v, Source s);
  static void write(std::string& out, std::uint32_t v);
};
template <>
struct Codec<bool> {
  static Read<bool> read(const Value& v, Source s);
  static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
};

template <class T>
struct Codec<std::vector<T>> {
  static Read<std::vector<T>> read(const Value& v, Source s) {
    const auto* array = v.as_array();
    if (!array) return std::unexpected(invalid_type(v, "a sequence"));
    std::vector<T> out;
    out.reserve(array->size());  // bounded by the parsed input, not by a count it claims
    for (std::size_t i = 0; i < array->size(); ++i) {
      auto element = Codec<T>::read((*array)[i], s);
      if (!element) return std::unexpected(std::move(element.error()).at_index(i));
      out.push_back(std::move(*element));
    }
    return out;
  }
  static void write(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      Codec<T>::write(out, v[i]);
    }
    out += ']';
  }
};

// A map is a plain JSON object whose member names are data, not record keys: a name given twice
// keeps the value given last, whatever the source. Written in ascending byte order of the names.
template <class T>
struct Codec<std::map<std::string, T>> {
  static Read<std::map<std::string, T>> read(const Value& v, Source s) {
    const auto* object = v.as_object();
    if (!object) return std::unexpected(invalid_type(v, "a map"));
    std::map<std::string, T> out;
    for (const auto& member : *object) {
      auto element = Codec<T>::read(member.value, s);
      if (!element) return std::unexpected(std::move(element.error()).under(member.key));
      out.insert_or_assign(member.key, std::move(*element));
    }
    return out;
  }
  static void write(std::string& out, const std::map<std::string, T>& v) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : v) {
      if (!first) out += ',';
      first = false;
      write_string(out, key);
      out += ':';
      Codec<T>::write(out, value);
    }
    out += '}';
  }
};

// Enumerations: specialise EnumNames<E> with `kNames`, the values' texts in declaration order;
// the enumerators must be 0, 1, … in the same order.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::kNames;
};

// The index of the enumeration value `v` names: a string equal to a name, or an object with
// exactly one member named so whose value is null (or `{}` in a watch line).
Read<std::size_t> read_enum_index(const Value& v, Source s,
                                  std::span<const std::string_view> names);

template <NamedEnum E>
std::string_view to_string(E e) {
  return EnumNames<E>::kNames[static_cast<std::size_t>(e)];
}

template <NamedEnum E>
struct Codec<E> {
  static Read<E> read(const Value& v, Source s) {
    auto index = read_enum_index(v, s, EnumNames<E>::kNames);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<E>(*index);
  }
  static void write(std::string& out, E e) { write_string(out, to_string(e)); }
};

// How the writer treats a key.
enum class Write {
  Always,         // always written (optional keys: null when there is no value)
  UnlessDefault,  // left out while it holds its default (the empty list, false, …)
  WhenPresent,    // optional keys: left out when there is no value
};

// The parts of Table<R> that do not depend on the record.
namespace record_table {

// One key of a record's table, over the record seen as `void*`: Table<R> makes these for its
// members and hands them its R, so that the readers and the writer below are compiled once for
// every record instead of once in each record's file.
class FieldOps {
 public:
  virtual ~FieldOps() = default;
  virtual Read<void> read(void* record, const Value& v, Source s) const = 0;
  virtual bool omit(const void* record) const = 0;
  virtual void write(std::string& out, const void* record) const = 0;
};

// A record's keys in table order, whatever the record (record_table.cpp).
class Core {
 public:
  enum class Presence { Required, Default, Optional };

  void add(std::string_view key, Presence presence, std::unique_ptr<const FieldOps> ops);
  void set_shortest(std::size_t n) { shortest_ = n; }
  void set_objects_only() { positional_ = false; }

  Read<void> read(const Value& v, Source s, void* r) const;
  Read<void> read_members(const Value::Object& members, Source s, void* r) const;
  Read<void> read_positional(std::span<const Value> values, Source s, void* r) const;
  void write(std::string& out, const void* r) const;
  std::size_t shortest_length() const;
  std::size_t size() const { return fields_.size(); }

 private:
  struct Field {
    std::string_view key;
    Presence presence;
    std::unique_ptr<const FieldOps> ops;
  };

  std::size_t index_of(std::string_view key) const;

  std::vector<Field> fields_;
  std::optional<std::size_t> shortest_;
  bool positional_ = true;
};

// A required or defaulted key: the member is assigned what C reads.
template <class R, class T, class C>
class MemberField final : public FieldOps {
 public:
  MemberField(T R::*member, Write write) : member_(member), write_(write) {}

  Read<void> read(void* record, const Value& v, Source s) const override {
    auto value = C::read(v, s);
    if (!value) return std::unexpected(std::move(value.error()));
    static_cast<R*>(record)->*member_ = std::move(*value);
    return {};
  }
  bool omit(const void* record) const override {
    if (write_ != Write::UnlessDefault) return false;
    static const R kDefault{};
    return static_cast<const R*>(record)->*member_ == kDefault.*member_;
  }
  void write(std::string& out, const void* record) const override {
    C::write(out, static_cast<const R*>(record)->*member_);
  }

 private:
  T R::*member_;
  Write write_;
};

// An optional key: null and a missing key both leave no value.
template <class R, class T, class C>
class OptionalField final : public FieldOps {
 public:
  OptionalField(std::optional<T> R::*member, Write write) : member_(member), write_(write) {}

  Read<void> read(void* record, const Value& v, Source s) const override {
    auto& member = static_cast<R*>(record)->*member_;
    if (v.is_null()) {
      member.reset();
      return {};
    }
    auto value = C::read(v, s);
    if (!value) return std::unexpected(std::move(value.error()));
    member = std::move(*value);
    return {};
  }
  bool omit(const void* record) const override {
    return write_ == Write::WhenPresent && !(static_cast<const R*>(record)->*member_).has_value();
  }
  void write(std::string& out, const void* record) const override {
    const auto& member = static_cast<const R*>(record)->*member_;
    if (member) {
      C::write(out, *member);
    } else {
      out += "null";
    }
  }

 private:
  std::optional<T> R::*member_;
  Write write_;
};

}  // namespace record_table

// A record's key table. Built once per record (a function-local static) and read-only after.
template <class R>
class Table {
 public:
  // The key must be present with a value of its kind.
  template <class T, class C = Codec<T>>
  Table&& required(std::string_view key, T R::*member, C = {}) && {
    core_.add(key, Presence::Required,
              std::make_unique<record_table::MemberField<R, T, C>>(member, Write::Always));
    return std::move(*this);
  }
  // A missing key keeps the member's value in a default-constructed R; null refuses.
  template <class T, class C = Codec<T>>
  Table&& defaulted(std::string_view key, T R::*member, Write write = Write::Always, C = {}) && {
    core_.add(key, Presence::Default,
              std::make_unique<record_table::MemberField<R, T, C>>(member, write));
    return std::move(*this);
  }
  // Missing and null both give no value.
  template <class T, class C = Codec<T>>
  Table&& optional(std::string_view key, std::optional<T> R::*member, Write write, C = {}) && {
    core_.add(key, Presence::Optional,
              std::make_unique<record_table::OptionalField<R, T, C>>(member, write));
    return std::move(*this);
  }
  // The positional form's shortest length when it is longer than the leading keys that cannot be
  // left out (an `Agent` needs its `model` position).
  Table&& shortest(std::size_t n) && {
    core_.set_shortest(n);
    return std::move(*this);
  }
  // A record that only comes as an object.
  Table&& objects_only() && {
    core_.set_objects_only();
    return std::move(*this);
  }

  // The record from an object or, unless objects_only, the positional array form.
  Read<R> read(const Value& v, Source s) const;

  // The table's keys among `members` into `r`; other members are skipped. Tagged records read
  // their variant's keys from the object that holds the tag with this.
  Read<void> read_members(const Value::Object& members, Source s, R& r) const {
    return core_.read_members(members, s, &r);
  }

  // Element i as the value of the i-th key, down to the shortest length.
  Read<void> read_positional(std::span<const Value> values, Source s, R& r) const {
    return core_.read_positional(values, s, &r);
  }

  // Compact JSON object, keys in table order.
  void write(std::string& out, const R& r) const { core_.write(out, &r); }

  // The number of leading keys the positional form cannot leave out.
  std::size_t shortest_length() const { return core_.shortest_length(); }
  std::size_t size() const { return core_.size(); }

 private:
  using Presence = record_table::Core::Presence;

  record_table::Core core_;
};

// Out of the class, so that a record's `extern template` leaves it to the record's own file.
template <class R>
Read<R> Table<R>::read(const Value& v, Source s) const {
  R r{};
  auto done = core_.read(v, s, &r);
  if (!done) return std::unexpected(std::move(done.error()));
  return r;
}

std::string duplicate_field(std::string_view key);
std::string missing_field(std::string_view key);
std::string invalid_length(std::size_t got, std::size_t shortest, std::size_t longest);

// A record: a type with `static const Table<R>& table()`.
template <class R>
concept TableRecord = requires {
  { R::table() } -> std::same_as<const Table<R>&>;
};

template <TableRecord R>
struct Codec<R> {
  static Read<R> read(const Value& v, Source s) { return R::table().read(v, s); }
  static void write(std::string& out, const R& r) { R::table().write(out, r); }
};

// Reading and writing whole values of any kind above.
template <class T>
Read<T> read_value(const Value& v, Source s) {
  return Codec<T>::read(v, s);
}
// From a peer's parsed JSON (a reply's result, a request's params).
template <class T>
Read<T> read_json(const Json& json) {
  auto value = from_json(json);
  if (!value) return std::unexpected(std::move(value.error()));
  return Codec<T>::read(*value, Source::Reply);
}
// From JSON text: one value with white space around it and nothing else.
Read<Value> parse_text(std::string_view text);
template <class T>
Read<T> read_text(std::string_view text, Source s) {
  auto value = parse_text(text);
  if (!value) return std::unexpected(std::move(value.error()));
  return Codec<T>::read(*value, s);
}
template <class T>
std::string write_text(const T& v) {
  std::string out;
  Codec<T>::write(out, v);
  return out;
}
// The value of JSON text the writer produced: it is valid UTF-8 JSON, so the parse does not fail.
Json parse_written(std::string_view text);
// The written record as a JSON value (request params, a reply's result, a settings member).
// Callers include korvo_client/json.h: this header only names the value, which keeps the JSON
// library out of every file that declares a record.
template <class T>
auto write_json(const T& v) {
  return parse_written(write_text(v));
}

}  // namespace korvo_client::tolka
