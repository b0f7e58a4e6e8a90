// tools/tolka_json/stream_records.cpp — the watch stream's and the chat journal's records of
// `tolka-json`, shown in their object form, and the watch stream's lines.
#include "tools/tolka_json/record_table.h"

#include <array>
#include <type_traits>
#include <variant>

#include "korvo_client/tolka/journal.h"
#include "korvo_client/tolka/watch_event.h"

namespace tolka_json {
namespace {

namespace tolka = korvo_client::tolka;
using tolka::Read;
using tolka::Source;
using tolka::Value;

// Watch events and journal lines have no writer in the client: shown here as their object form,
// the tag first and then the variant's keys in table order.
template <class V>
std::string tagged(std::string_view tag_key, std::string_view tag, const V& variant) {
  std::string body = tolka::write_text(variant);  // "{…}"
  std::string out = "{";
  tolka::write_string(out, tag_key);
  out += ':';
  tolka::write_string(out, tag);
  // Drops the braces of the body and joins its keys after the tag: {"a":1} under type "x" gives
  // {"type":"x","a":1}. An empty body "{}" has size 2 and is skipped, as it would leave a trailing
  // comma.
  if (body.size() > 2) out += ',' + body.substr(1, body.size() - 2);
  out += '}';
  return out;
}

std::string show(const tolka::watch::WatchEvent& e) {
  using E = tolka::watch::WatchEvent;
  // Picked by the variant's index, so the names must stand in the order of its alternatives; a
  // reordered or inserted alternative would be shown under a wrong name.
  constexpr std::array<std::string_view, 8> kNames{"snapshot", "item",   "delta", "live",
                                                   "status",   "output", "ping",  "unknown"};
  return std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // An unknown event gets a fixed object with no "type" key, and its type is never passed to
        // write_text.
        if constexpr (std::is_same_v<V, E::Unknown>) {
          return std::string(R"({"unknown":true})");
        } else {
          return tagged("type", kNames[e.event.index()], v);
        }
      },
      e.event);
}

std::string show(const tolka::chat::Record& r) {
  // Indexed like kNames above, so the order must follow the alternatives of `op`.
  constexpr std::array<std::string_view, 4> kOps{"line", "read", "cursor", "forget"};
  std::string entry = std::visit(
      [&](const auto& v) { return tagged("op", kOps[r.entry.op.index()], v); }, r.entry.op);
  std::string out = "{";
  tolka::write_string(out, "thread");
  out += ':';
  tolka::write_string(out, r.thread);
  // Cuts the entry's opening brace and puts the thread in front: {"op":"read"} in thread "t" gives
  // {"thread":"t","op":"read"}. The comma is always right because a tagged entry holds at least
  // its "op".
  out += ',' + entry.substr(1);
  return out;
}

}  // namespace

void add_stream_records(std::vector<NamedRecord>& all) {
  all.insert(all.end(), {
      {"WatchEvent",
       [](const Value& v, Source s) -> Read<std::string> {
         auto e = tolka::watch::WatchEvent::read(v, s);
         if (!e) return std::unexpected(std::move(e.error()));
         return show(*e);
       }},
      {"Snapshot", record<tolka::watch::Snapshot>()},
      {"Line", record<tolka::chat::Line>()},
      {"Record",
       [](const Value& v, Source s) -> Read<std::string> {
         auto r = tolka::chat::Record::read(v, s);
         if (!r) return std::unexpected(std::move(r.error()));
         return show(*r);
       }},
  });
}

// Answers an object whose one key tells what the line was: "event", "error" or "result". Only a
// line that cannot be read is an error here; a refusal sent in the stream is a successful read.
Read<std::string> watch_line(std::string_view input) {
  auto line = tolka::watch::read_line(input);
  if (!line) return std::unexpected(std::move(line.error()));
  return std::visit(
      [](const auto& l) -> std::string {
        using L = std::decay_t<decltype(l)>;
        if constexpr (std::is_same_v<L, tolka::watch::WatchEvent>) {
          return R"({"event":)" + show(l) + "}";
        } else if constexpr (std::is_same_v<L, tolka::watch::Refusal>) {
          std::string out = R"({"error":{"code":)";
          // write_string supplies the quotes, so the literals around it have none.
          tolka::write_string(out, l.code);
          out += R"(,"message":)";
          tolka::write_string(out, l.message);
          return out + "}}";
        } else if constexpr (std::is_same_v<L, tolka::watch::Ended>) {
          return R"({"result":"ended"})";
        } else {
          // Whatever else read_line can yield is answered as empty text, which is still a success
          // and not a ReadError.
          return "";
        }
      },
      *line);
}

}  // namespace tolka_json
