// korvo/ctl/page_op.cpp — the page operations' field tables, reader and writer.
#include "korvo/ctl/page_op.h"

#include <array>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "korvo/ctl/internal/fields.h"

namespace korvo::ctl {
namespace internal {

// The table indexes follow the enumerators of ScrollDirection, so "left" gives 2 and the cast
// yields Left. A new direction needs its place here and in scroll_direction_name.
template <>
struct FieldCodec<ScrollDirection> {
  static constexpr bool kRequired = true;
  static std::expected<ScrollDirection, std::string> read(const Value& v) {
    static constexpr NamedVariant kNames[] = {{"up", 0},    {"down", 1}, {"left", 2},
                                              {"right", 3}, {"top", 4},  {"bottom", 5}};
    auto index = read_unit_variant(v, kNames);
    if (!index) return std::unexpected(index.error());
    return static_cast<ScrollDirection>(*index);
  }
  static void write(std::string& out, ScrollDirection d) {
    append_string(out, scroll_direction_name(d));
  }
};

// A point is exactly two integers in the int32 range. [3] fails with "invalid length 1, expected
// an array of length 2", while [1,2,3] fails with "invalid length 3, expected 2 elements in
// sequence".
template <>
struct FieldCodec<Point> {
  static constexpr bool kRequired = true;
  static std::expected<Point, std::string> read(const Value& v) {
    static constexpr std::string_view kPair = "an array of length 2";
    const auto* array = v.as_array();
    if (array == nullptr) return std::unexpected(invalid_type(v, kPair));
    std::int32_t xy[2] = {0, 0};
    for (std::size_t i = 0; i < 2; ++i) {
      // Length is tested element by element, so a bad first element is reported before a missing
      // second one.
      if (i >= array->size()) {
        return std::unexpected(fmt::format("invalid length {}, expected {}", i, kPair));
      }
      auto n = read_integer((*array)[i], INT32_MIN, INT32_MAX, "i32");
      if (!n) return std::unexpected(n.error());
      xy[i] = static_cast<std::int32_t>(*n);
    }
    if (array->size() > 2) {
      return std::unexpected(
          fmt::format("invalid length {}, expected 2 elements in sequence", array->size()));
    }
    return Point{xy[0], xy[1]};
  }
  static void write(std::string& out, const Point& p) {
    out.append(fmt::format("[{},{}]", p.x, p.y));
  }
};

}  // namespace internal

namespace {
using internal::Field;
using internal::field;

// Indexed by the variant's alternative number, so the names must stand in the order of PageOp. A
// new operation goes at the same position in both lists, and inserting one before the end changes
// the numbers a numeric "op" refers to.
constexpr std::array<std::string_view, std::variant_size_v<PageOp>> kOpNames = {
    "snapshot", "html", "text",    "eval",    "click", "scroll",  "drag",  "fill",
    "press",    "wait", "network", "console", "back",  "forward", "reload"};

// The fields of each operation, in wire order, bound to the operation's members.
std::vector<Field> fields_of(op::Snapshot&) { return {}; }
std::vector<Field> fields_of(op::Html& o) { return {field("selector", o.selector)}; }
std::vector<Field> fields_of(op::Text& o) { return {field("selector", o.selector)}; }
// `code` must be present in the object form, while a missing `body` keeps its default of false.
std::vector<Field> fields_of(op::Eval& o) { return {field("code", o.code), field("body", o.body)}; }
std::vector<Field> fields_of(op::Click& o) { return {field("selector", o.selector)}; }
std::vector<Field> fields_of(op::Scroll& o) {
  // All four members are optional, so an object with only "op" reads as a Scroll with every member
  // none.
  return {field("direction", o.direction), field("pixels", o.pixels), field("selector", o.selector),
          field("within", o.within)};
}
std::vector<Field> fields_of(op::Drag& o) {
  // Each of the four reads null and an absent key alike as none; `at` and `by` use the Point codec
  // through the optional one.
  return {field("from", o.from), field("at", o.at), field("to", o.to), field("by", o.by)};
}
std::vector<Field> fields_of(op::Fill& o) {
  return {field("selector", o.selector), field("text", o.text)};
}
std::vector<Field> fields_of(op::Press& o) {
  return {field("key", o.key), field("selector", o.selector)};
}
std::vector<Field> fields_of(op::Wait& o) {
  return {field("selector", o.selector), field("gone", o.gone), field("timeout_ms", o.timeout_ms)};
}
std::vector<Field> fields_of(op::Network& o) {
  return {field("clear", o.clear), field("filter", o.filter), field("limit", o.limit)};
}
std::vector<Field> fields_of(op::Console& o) {
  return {field("clear", o.clear), field("filter", o.filter), field("limit", o.limit)};
}
std::vector<Field> fields_of(op::Back&) { return {}; }
std::vector<Field> fields_of(op::Forward&) { return {}; }
std::vector<Field> fields_of(op::Reload&) { return {}; }

template <std::size_t I>
std::expected<PageOp, std::string> read_as(internal::Pairs pairs) {
  // The table refers to `value`, so the fields must be read before it is moved into the result. On
  // a failed read the partly filled value is dropped with the function.
  std::variant_alternative_t<I, PageOp> value{};
  auto fields = fields_of(value);
  if (auto read = internal::read_object_fields(pairs, fields); !read) {
    return std::unexpected(read.error());
  }
  return PageOp(std::in_place_index<I>, std::move(value));
}

template <std::size_t... I>
std::expected<PageOp, std::string> read_index(std::size_t index, internal::Pairs pairs,
                                              std::index_sequence<I...>) {
  using Reader = std::expected<PageOp, std::string> (*)(internal::Pairs);
  // Turns the run-time index into a compile-time one with a table of one reader per alternative:
  // entry 4 is read_as<4>, which reads a Click. The lookup has no bounds check and relies on
  // op_index returning only indexes below the number of operations.
  static constexpr Reader kReaders[] = {&read_as<I>...};
  return kReaders[index](pairs);
}

// The operation named by an "op" value: a name, or an index below the number of operations.
std::expected<std::size_t, std::string> op_index(const internal::Value& v) {
  if (const auto* name = v.as_string()) {
    // Names match exactly, including case. The position found is also the alternative's index in
    // PageOp.
    for (std::size_t i = 0; i < kOpNames.size(); ++i) {
      if (kOpNames[i] == *name) return i;
    }
    return std::unexpected(
        fmt::format("unknown variant `{}`, expected {}", *name, internal::one_of(kOpNames)));
  }
  const auto* number = v.as_number();
  if (number != nullptr && number->form == korvo_client::strict_json::Number::Form::Unsigned) {
    // With 15 operations, 14 selects reload and 15 fails with "variant index 0 <= i < 15". A
    // number of another form goes on to the type error below.
    if (number->unsigned_value < kOpNames.size()) return number->unsigned_value;
    return std::unexpected(
        internal::invalid_value(v, fmt::format("variant index 0 <= i < {}", kOpNames.size())));
  }
  return std::unexpected(internal::invalid_type(v, "variant identifier"));
}

}  // namespace

std::string_view scroll_direction_name(ScrollDirection direction) {
  static constexpr std::string_view kNames[] = {"up", "down", "left", "right", "top", "bottom"};
  return kNames[static_cast<std::size_t>(direction)];
}

// The std:: qualification is needed: a plain a == b here would choose this same non-template
// function and recurse without end.
bool op::operator==(const PageOp& a, const PageOp& b) { return std::operator==(a, b); }

std::string_view page_op_name(const PageOp& page_op) { return kOpNames[page_op.index()]; }

void write_page_op(std::string& out, const PageOp& page_op) {
  // Starts with a comma, so `out` must already hold an open object with at least one member. The
  // closing brace is left to the caller.
  out.append(",\"op\":");
  internal::append_string(out, page_op_name(page_op));
  // The writer binds to a copy because the field tables bind mutable references.
  PageOp copy = page_op;
  // The temporary table lives until write_fields returns. A default Scroll adds "direction",
  // "pixels", "selector" and "within", each as null.
  std::visit([&out](auto& o) { internal::write_fields(out, fields_of(o)); }, copy);
}

std::expected<PageOp, std::string> read_page_op(
    std::span<const korvo_client::strict_json::Member* const> pairs) {
  // Kept optional because 0 is a real index, that of snapshot, and must differ from "op" not
  // having been seen.
  std::optional<std::size_t> index;
  // "op" may come after the fields it governs, so the other members are set aside until the
  // operation is known. For {"selector":"@3","op":"click"}, `rest` holds the selector and the
  // index becomes 4. The pointers still refer to the caller's members.
  std::vector<const internal::Member*> rest;
  rest.reserve(pairs.size());
  for (const internal::Member* pair : pairs) {
    if (pair->key != "op") {
      rest.push_back(pair);
      continue;
    }
    // Tested before the value is read, so a second "op" is reported as a duplicate even when its
    // value is itself invalid.
    if (index) return std::unexpected(std::string("duplicate field `op`"));
    auto read = op_index(pair->value);
    if (!read) return std::unexpected(read.error());
    index = *read;
  }
  if (!index) return std::unexpected(std::string("missing field `op`"));
  return read_index(*index, rest, std::make_index_sequence<std::variant_size_v<PageOp>>());
}

}  // namespace korvo::ctl
