/*
 * Turns the board's saved text into a CanvasFile and back. Reading first parses the text into a
 * JSON value tree, then small typed readers walk down it, from file to canvas to points, links and
 * picks; each returns a value or an error text, and the first error ends the whole read, so a
 * caller gets a complete file or none. Writing walks the same structure in the same field order
 * through a Writer, which looks after commas, line breaks and indentation.
 */
#include "korvo/gui/orchestration/canvas_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>

#include "korvo_client/strict_json.h"

namespace korvo::gui::orchestration {

void MachineCanvas::remove_link(std::string_view from, std::string_view to) {
  std::erase_if(links, [&](const Link& link) { return link.first == from && link.second == to; });
}

namespace {

namespace sj = korvo_client::strict_json;
using Value = sj::Value;
// The value read, or the text of the fault; readers pass an inner error up unchanged.
template <typename T>
using Read = std::expected<T, std::string>;

std::string wrong_type(const Value& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", sj::describe(value), expected);
}

// A struct given as an object (fields by name, each at most once, unknown names skipped) or as an
// array of its fields in order (missing trailing fields keep their defaults). `field(i, value)`
// reads field i of `names`.
template <std::size_t N, typename ReadField>
Read<void> read_struct(const Value& value, const std::array<std::string_view, N>& names,
                       std::string_view what, ReadField read_field) {
  if (const auto* items = value.as_array()) {
    // Only too many items is an error. A canvas has three fields, so an array of four is refused
    // while an array of one sets the positions and leaves links and picks empty.
    if (items->size() > N) {
      return std::unexpected(fmt::format("invalid length {}, expected {} with at most {} fields",
                                         items->size(), what, N));
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
      if (auto ok = read_field(i, (*items)[i]); !ok) return ok;
    }
    return {};
  }
  const auto* members = value.as_object();
  if (members == nullptr) return std::unexpected(wrong_type(value, what));
  // Tracks the known names already met. A name outside `names` is skipped before this check, so it
  // never counts as a duplicate here.
  std::array<bool, N> seen{};
  for (const auto& member : *members) {
    const auto name = std::find(names.begin(), names.end(), member.key);
    if (name == names.end()) continue;
    const auto i = static_cast<std::size_t>(name - names.begin());
    if (seen[i]) return std::unexpected(fmt::format("duplicate field `{}`", member.key));
    seen[i] = true;
    if (auto ok = read_field(i, member.value); !ok) return ok;
  }
  return {};
}

// A map: every value is read, and a repeated key keeps the last one.
template <typename T, typename ReadValue>
Read<std::map<std::string, T>> read_map(const Value& value, ReadValue read_value) {
  const auto* members = value.as_object();
  if (members == nullptr) return std::unexpected(wrong_type(value, "a map"));
  std::map<std::string, T> map;
  for (const auto& member : *members) {
    auto item = read_value(member.value);
    if (!item) return std::unexpected(item.error());
    // Plain insert would keep the first value of a repeated key. An earlier value that is
    // overwritten must still be readable, because its error has already ended the loop above.
    map.insert_or_assign(member.key, std::move(*item));
  }
  return map;
}

// Exactly two items.
Read<std::span<const Value>> read_pair(const Value& value) {
  const auto* items = value.as_array();
  if (items == nullptr) return std::unexpected(wrong_type(value, "a tuple of size 2"));
  if (items->size() != 2) {
    return std::unexpected(
        fmt::format("invalid length {}, expected a tuple of size 2", items->size()));
  }
  // The span points into `value`'s own array, so it is valid only as long as that value is.
  return std::span<const Value>(*items);
}

// Takes whole numbers as well as fractions, since a coordinate such as 4 is written without a
// decimal point. A whole number with more digits than a float holds is rounded: 16777217 becomes
// 16777216.
Read<float> read_float(const Value& value) {
  const auto* number = value.as_number();
  if (number == nullptr) return std::unexpected(wrong_type(value, "f32"));
  switch (number->form) {
    case sj::Number::Form::Unsigned:
      return static_cast<float>(number->unsigned_value);
    case sj::Number::Form::Negative:
      return static_cast<float>(number->negative_value);
    case sj::Number::Form::Float:
      break;
  }
  // A double that would not round to a finite float has no float to become (the conversion
  // would be undefined): below the midpoint between the largest float and 2^128 it rounds to
  // at most the largest float, as the shortest text of that float does.
  const double v = number->float_value;
  // Written as a negated "less than" so that NaN is refused too. The text 3.4028235e38 is, as a
  // double, slightly above the largest float but below this limit, and is accepted; 1e39 is
  // refused.
  if (!(std::abs(v) < 0x1.ffffffp+127)) {
    return std::unexpected(fmt::format("invalid value: {}, expected f32", v));
  }
  return static_cast<float>(v);
}

Read<std::string> read_string(const Value& value) {
  const auto* text = value.as_string();
  if (text == nullptr) return std::unexpected(wrong_type(value, "a string"));
  return *text;
}

// Null is a successful read of an absent value, which ends up the same as leaving the field out.
Read<std::optional<std::string>> read_optional_string(const Value& value) {
  if (value.is_null()) return std::optional<std::string>();
  auto text = read_string(value);
  if (!text) return std::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

Read<BoardPoint> read_point(const Value& value) {
  auto pair = read_pair(value);
  if (!pair) return std::unexpected(pair.error());
  auto x = read_float((*pair)[0]);
  if (!x) return std::unexpected(x.error());
  auto y = read_float((*pair)[1]);
  if (!y) return std::unexpected(y.error());
  return BoardPoint{*x, *y};
}

Read<Link> read_link(const Value& value) {
  auto pair = read_pair(value);
  if (!pair) return std::unexpected(pair.error());
  auto from = read_string((*pair)[0]);
  if (!from) return std::unexpected(from.error());
  auto to = read_string((*pair)[1]);
  if (!to) return std::unexpected(to.error());
  return Link{std::move(*from), std::move(*to)};
}

Read<std::vector<Link>> read_links(const Value& value) {
  const auto* items = value.as_array();
  if (items == nullptr) return std::unexpected(wrong_type(value, "a sequence"));
  std::vector<Link> links;
  links.reserve(items->size());
  for (const auto& item : *items) {
    auto link = read_link(item);
    if (!link) return std::unexpected(link.error());
    links.push_back(std::move(*link));
  }
  return links;
}

// Stores a successfully read value into `field`.
template <typename T, typename U>
Read<void> assign(T& field, Read<U> read) {
  // On an error the field keeps what it had, and the error goes back to read_struct, which stops
  // there.
  if (!read) return std::unexpected(read.error());
  field = std::move(*read);
  return {};
}

Read<Pick> read_pick(const Value& value) {
  Pick pick;
  // The order is part of the format: the index picks the member below and also gives the meaning
  // of the array form, where [null, "claude"] is a pick with no workspace and the agent "claude".
  // Change the names and the index test together.
  constexpr std::array<std::string_view, 2> kNames = {"workspace", "agent"};
  auto ok = read_struct(value, kNames, "struct Pick", [&](std::size_t i, const Value& v) {
    return assign(i == 0 ? pick.workspace : pick.agent, read_optional_string(v));
  });
  if (!ok) return std::unexpected(ok.error());
  return pick;
}

Read<MachineCanvas> read_canvas(const Value& value) {
  MachineCanvas canvas;
  // The index tests below follow this order, with the last return standing for "picks". The array
  // form of a canvas depends on it too.
  constexpr std::array<std::string_view, 3> kNames = {"positions", "links", "picks"};
  auto ok = read_struct(value, kNames, "struct MachineCanvas", [&](std::size_t i, const Value& v) {
    if (i == 0) return assign(canvas.positions, read_map<BoardPoint>(v, read_point));
    if (i == 1) return assign(canvas.links, read_links(v));
    return assign(canvas.picks, read_map<Pick>(v, read_pick));
  });
  if (!ok) return std::unexpected(ok.error());
  return canvas;
}

// Text form, indented by two spaces per level.
class Writer {
 public:
  // Moves the text out, so it is the last call on a writer.
  std::string take() { return std::move(out_); }

  // Writes the bracket where the text stands; the line break comes with the first item, which is
  // how an empty container stays on one line.
  void open(char bracket) {
    out_ += bracket;
    ++depth_;
    first_ = true;
  }
  // Closes a map or array; an empty one stays "{}" or "[]".
  void close(char bracket) {
    // The depth drops before the line break, so the closing bracket lines up with the line that
    // opened it.
    --depth_;
    if (!first_) newline();
    out_ += bracket;
    // The container just closed is itself an item of the one around it. Were the flag left true
    // after an empty "[]", the next key would get no comma.
    first_ = false;
  }
  // Starts an element: a comma unless it is the first, then a new indented line. Call it before
  // each array element, but not before a member's value, since key() has already called it for the
  // member.
  void item() {
    if (!first_) out_ += ',';
    newline();
    first_ = false;
  }
  void key(std::string_view name) {
    item();
    sj::append_quoted(out_, name);
    out_ += ": ";
  }
  void string(std::string_view text) { sj::append_quoted(out_, text); }
  void optional_string(const std::optional<std::string>& text) {
    if (text) {
      string(*text);
    } else {
      out_ += "null";
    }
  }
  // JSON has no infinities or NaN; such a coordinate is written as 0 so that the file stays
  // readable.
  void number(float value) {
    if (!std::isfinite(value)) value = 0;
    // The shortest text of a finite float takes at most 15 characters, as in -1.17549435e-38, so
    // the conversion always fits and its error code needs no check.
    std::array<char, 32> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out_.append(digits.data(), written.ptr);
  }

 private:
  void newline() {
    out_ += '\n';
    out_.append(2 * depth_, ' ');
  }

  std::string out_;
  std::size_t depth_ = 0;
  // True while the innermost open container has no item yet. One flag serves all levels, because
  // close() leaves it false for the container outside.
  bool first_ = true;
};

// Writes the canvas as the value of a key the caller has just written, so it opens its brace
// without a call to item().
void write_canvas(Writer& w, const MachineCanvas& canvas) {
  w.open('{');
  w.key("positions");
  w.open('{');
  // Each point is an array of x then y, the order read_point expects; every coordinate gets its
  // own line.
  for (const auto& [id, point] : canvas.positions) {
    w.key(id);
    w.open('[');
    w.item();
    w.number(point.x);
    w.item();
    w.number(point.y);
    w.close(']');
  }
  w.close('}');
  w.key("links");
  w.open('[');
  for (const auto& [from, to] : canvas.links) {
    w.item();
    w.open('[');
    w.item();
    w.string(from);
    w.item();
    w.string(to);
    w.close(']');
  }
  w.close(']');
  w.key("picks");
  w.open('{');
  // Both fields are written even when one is absent, so a pick of only an agent has "workspace":
  // null.
  for (const auto& [id, pick] : canvas.picks) {
    w.key(id);
    w.open('{');
    w.key("workspace");
    w.optional_string(pick.workspace);
    w.key("agent");
    w.optional_string(pick.agent);
    w.close('}');
  }
  w.close('}');
  w.close('}');
}

}  // namespace

// A failure to parse the JSON and a failure to fit the structure come back the same way, as text.
// The top level follows the struct rules, so "{}", "[]" and "[{}]" all read as a file with no
// machines.
std::expected<CanvasFile, std::string> parse_canvas_file(std::string_view text) {
  auto value = sj::parse(text);
  if (!value) return std::unexpected(value.error().to_string());
  CanvasFile file;
  constexpr std::array<std::string_view, 1> kNames = {"machines"};
  // The index is ignored because there is only one field.
  auto ok = read_struct(*value, kNames, "struct CanvasFile", [&](std::size_t, const Value& v) {
    return assign(file.machines, read_map<MachineCanvas>(v, read_canvas));
  });
  if (!ok) return std::unexpected(ok.error());
  return file;
}

std::string canvas_file_text(const CanvasFile& file) {
  Writer w;
  w.open('{');
  w.key("machines");
  w.open('{');
  for (const auto& [key, canvas] : file.machines) {
    w.key(key);
    write_canvas(w, canvas);
  }
  w.close('}');
  w.close('}');
  return w.take();
}

}  // namespace korvo::gui::orchestration
