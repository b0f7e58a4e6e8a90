// korvo_client/tolka/watch_event.cpp — the watch stream's line reader: a line's kind, and an
// event's variant by its "type". The key tables are in watch_event_tables.cpp.
#include "korvo_client/tolka/watch_event.h"

#include <array>
#include <span>

namespace korvo_client::tolka::watch {

namespace {

// Turns one line of the watch stream into a Line. Text passes the blank check and the parser, an
// already parsed value is converted, and both then meet in classify_line. That picks event, end or
// refusal by key and hands an event to WatchEvent::read, which finds the type and lets the
// matching variant's table read the members. Failures travel back as ReadError values, with the
// key they occurred under added on the way.
constexpr std::array<std::string_view, 7> kTypes{"snapshot", "item",   "delta", "live",
                                                 "status",   "output", "ping"};

// Reads one variant V through its own table. `positional` matters only when `v` is an array; for
// an object it is empty and unused.
template <class V>
Read<WatchEvent> read_variant(const Value& v, std::span<const Value> positional, Source s) {
  V variant{};
  Read<void> done;
  if (const auto* object = v.as_object()) {
    done = V::table().read_members(*object, s, variant);
  } else {
    done = V::table().read_positional(positional, s, variant);
  }
  if (!done) return std::unexpected(std::move(done.error()));
  return WatchEvent{std::move(variant)};
}

}  // namespace

Read<WatchEvent> WatchEvent::read(const Value& v, Source s) {
  // A reply's rules give way to the watch rules here, before the first key is looked up, so the
  // variant's members are read under them too. Stored stays as it is.
  if (s == Source::Reply) s = Source::Watch;
  const Value* type = nullptr;
  std::span<const Value> positional;
  if (const auto* object = v.as_object()) {
    // Stored data refuses a second "type", so the scan goes through all members. Other sources
    // take the last one: "delta" followed by "live" reads as Live.
    if (s == Source::Stored) {
      for (const auto& m : *object) {
        if (m.key != "type") continue;
        if (type) return std::unexpected(ReadError{duplicate_field("type"), {}});
        type = &m.value;
      }
    } else {
      type = strict_json::find_last(*object, "type");
    }
    if (!type) return std::unexpected(ReadError{missing_field("type"), {}});
  } else if (const auto* array = v.as_array()) {
    if (array->empty()) {
      return std::unexpected(
          ReadError{"invalid length 0, expected a sequence starting with the type", {}});
    }
    type = &array->front();
    // A view into the array inside `v`, without the leading type: ["output","c","n","t"] leaves
    // "c", "n", "t".
    positional = std::span<const Value>(*array).subspan(1);
  } else {
    return std::unexpected(invalid_type(v, "a map or a sequence"));
  }
  const auto* name = type->as_string();
  if (!name) return std::unexpected(invalid_type(*type, "a string").under("type"));

  // One past the last index means no match and ends in the default case. The comparison is exact,
  // so "Delta" is Unknown.
  std::size_t index = kTypes.size();
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    if (kTypes[i] == *name) index = i;
  }
  // The case numbers are positions in kTypes; reordering or inserting names there means changing
  // the cases with them.
  switch (index) {
    case 0:
      return read_variant<Snapshot>(v, positional, s);
    case 1:
      return read_variant<Item>(v, positional, s);
    case 2:
      return read_variant<Delta>(v, positional, s);
    case 3:
      return read_variant<Live>(v, positional, s);
    case 4:
      return read_variant<Status>(v, positional, s);
    case 5:
      return read_variant<Output>(v, positional, s);
    case 6:
      return read_variant<Ping>(v, positional, s);
    default:
      return read_variant<Unknown>(v, positional, s);
  }
}

namespace {

// The keys are looked at in the order "event", "result", "error": the first one found decides.
Read<Line> classify_line(const Value& line) {
  const auto* object = line.as_object();
  if (!object) return std::unexpected(invalid_type(line, "a map"));
  // Presence decides, not the value: {"event":null} fails here and does not go on to "result".
  if (const auto* event = strict_json::find_last(*object, "event")) {
    auto read = WatchEvent::read(*event, Source::Watch);
    if (!read) return std::unexpected(std::move(read.error()).under("event"));
    return std::move(*read);
  }
  if (strict_json::find_last(*object, "result")) return Ended{};
  if (const auto* error = strict_json::find_last(*object, "error")) {
    // Code and message are replaced independently, and just by strings. {"error":{"code":"c"}}
    // keeps the default message, and {"error":"nope"} keeps both defaults.
    Refusal refusal{"unknown", "The daemon refused."};
    if (const auto* fields = error->as_object()) {
      if (const auto* code = strict_json::find_last(*fields, "code"); code && code->as_string()) {
        refusal.code = *code->as_string();
      }
      if (const auto* message = strict_json::find_last(*fields, "message");
          message && message->as_string()) {
        refusal.message = *message->as_string();
      }
    }
    return refusal;
  }
  return std::unexpected(ReadError{"expected a map with `event`, `result` or `error`", {}});
}

}  // namespace

Read<Line> read_line(std::string_view text) {
  // This has to come before parsing, since blank text is not valid JSON. Empty text also gives
  // npos and is Blank.
  if (text.find_first_not_of(" \t\r\n\f") == std::string_view::npos) return Blank{};
  auto parsed = parse_text(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return classify_line(*parsed);
}

Read<Line> read_parsed_line(const Json& line) {
  auto value = from_json(line);
  if (!value) return std::unexpected(std::move(value.error()));
  return classify_line(*value);
}

}  // namespace korvo_client::tolka::watch
