// tools/tolka_json/tolka_json.cpp — the record names of `tolka-json` and how each is read and
// written back.
#include "tools/tolka_json/tolka_json.h"

#include <array>
#include <functional>
#include <string>

#include "korvo_client/json.h"
#include "korvo_client/relay.h"
#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/journal.h"
#include "korvo_client/tolka/offline_file.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/record_io.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/watch_event.h"
#include "korvo_client/tolka/work.h"

namespace tolka_json {

namespace {

namespace tolka = korvo_client::tolka;
using tolka::Read;
using tolka::Source;
using tolka::Value;

using Reader = std::function<Read<std::string>(const Value&, Source)>;

template <class T>
Reader record() {
  return [](const Value& v, Source s) -> Read<std::string> {
    auto r = tolka::read_value<T>(v, s);
    if (!r) return std::unexpected(std::move(r.error()));
    return tolka::write_text(*r);
  };
}

// Watch events and journal lines have no writer in the client: shown here as their object form,
// the tag first and then the variant's keys in table order.
template <class V>
std::string tagged(std::string_view tag_key, std::string_view tag, const V& variant) {
  std::string body = tolka::write_text(variant);  // "{…}"
  std::string out = "{";
  tolka::write_string(out, tag_key);
  out += ':';
  tolka::write_string(out, tag);
  if (body.size() > 2) out += ',' + body.substr(1, body.size() - 2);
  out += '}';
  return out;
}

std::string show(const tolka::watch::WatchEvent& e) {
  using E = tolka::watch::WatchEvent;
  constexpr std::array<std::string_view, 8> kNames{"snapshot", "item",   "delta", "live",
                                                   "status",   "output", "ping",  "unknown"};
  return std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, E::Unknown>) {
          return std::string(R"({"unknown":true})");
        } else {
          return tagged("type", kNames[e.event.index()], v);
        }
      },
      e.event);
}

std::string show(const tolka::chat::Record& r) {
  constexpr std::array<std::string_view, 4> kOps{"line", "read", "cursor", "forget"};
  std::string entry = std::visit(
      [&](const auto& v) { return tagged("op", kOps[r.entry.op.index()], v); }, r.entry.op);
  std::string out = "{";
  tolka::write_string(out, "thread");
  out += ':';
  tolka::write_string(out, r.thread);
  out += ',' + entry.substr(1);
  return out;
}

struct Named {
  std::string_view name;
  Reader read;
};

const std::vector<Named>& records() {
  static const std::vector<Named> kRecords = {
      {"Health", record<tolka::Health>()},
      {"About", record<tolka::About>()},
      {"AgentDetail", record<tolka::AgentDetail>()},
      {"ModelDetail", record<tolka::ModelDetail>()},
      {"Agents", record<tolka::Agents>()},
      {"Agent", record<tolka::Agent>()},
      {"ModelRef", record<tolka::ModelRef>()},
      {"Sessions", record<tolka::Sessions>()},
      {"Session", record<tolka::Session>()},
      {"Ack", record<tolka::Ack>()},
      {"WorkBoard", record<tolka::WorkBoard>()},
      {"WorkItem", record<tolka::WorkItem>()},
      {"ClosedWork", record<tolka::ClosedWork>()},
      {"Routines", record<tolka::Routines>()},
      {"Routine", record<tolka::Routine>()},
      {"Quote", record<tolka::Quote>()},
      {"ToolCall", record<tolka::ToolCall>()},
      {"RunningTool", record<tolka::RunningTool>()},
      {"TranscriptItem", record<tolka::TranscriptItem>()},
      {"ConversationInfo", record<tolka::ConversationInfo>()},
      {"Transcript", record<tolka::Transcript>()},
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
      {"Contact", record<tolka::contacts::Contact>()},
      {"Request", record<tolka::contacts::Request>()},
      {"contacts", record<tolka::contacts::File>()},
      {"Channel", record<tolka::channels::Channel>()},
      {"channels", record<tolka::channels::File>()},
      {"Queued", record<tolka::offline::Queued>()},
      {"RememberedAgent", record<tolka::offline::RememberedAgent>()},
      {"Remembered", record<tolka::offline::Remembered>()},
      {"offline", record<tolka::offline::File>()},
      {"RelaySettings",
       [](const Value& v, Source) -> Read<std::string> {
         auto relay = korvo_client::relay::read_settings(v);
         if (!relay) return std::unexpected(tolka::ReadError{std::move(relay.error()), {}});
         return korvo_client::relay::to_json(*relay).dump();
       }},
  };
  return kRecords;
}

void usage(std::ostream& err) {
  err << "usage: tolka-json RECORD [--stored]\nrecords:";
  for (const auto& r : records()) err << ' ' << r.name;
  err << " watch-line settings\n";
}

// A watch stream line, shown as what it is.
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
          tolka::write_string(out, l.code);
          out += R"(,"message":)";
          tolka::write_string(out, l.message);
          return out + "}}";
        } else if constexpr (std::is_same_v<L, tolka::watch::Ended>) {
          return R"({"result":"ended"})";
        } else {
          return "";
        }
      },
      *line);
}

}  // namespace

int run(const std::vector<std::string_view>& args, std::string_view input, std::ostream& out,
        std::ostream& err) {
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--stored")) {
    usage(err);
    return 2;
  }
  const bool stored = args.size() == 2;
  const std::string_view name = args[0];

  Read<std::string> result = std::unexpected(tolka::ReadError{});
  if (name == "watch-line") {
    result = watch_line(input);
  } else if (name == "settings") {
    // As the programs load it from settings.json.
    auto relay = korvo_client::relay::settings_from_text(input);
    if (relay) {
      result = korvo_client::relay::to_json(*relay).dump();
    } else {
      result = std::unexpected(tolka::ReadError{relay.error().to_string(), {}});
    }
  } else {
    const Named* found = nullptr;
    for (const auto& r : records()) {
      if (r.name == name) found = &r;
    }
    if (!found) {
      usage(err);
      return 2;
    }
    if (stored) {
      auto value = tolka::parse_text(input);
      result = value ? found->read(*value, Source::Stored)
                     : Read<std::string>(std::unexpected(std::move(value.error())));
    } else {
      // As the wire layer receives a peer's reply: parsed whole, a repeated key keeping its last
      // value.
      auto json = korvo_client::parse_json_or_discarded(input);
      if (json.is_discarded()) {
        result = std::unexpected(tolka::ReadError{"not a JSON value", {}});
      } else {
        auto value = tolka::from_json(json);
        result = value ? found->read(*value, Source::Reply)
                       : Read<std::string>(std::unexpected(std::move(value.error())));
      }
    }
  }
  if (!result) {
    err << "refused: " << result.error().to_string() << '\n';
    return 1;
  }
  out << *result << '\n';
  return 0;
}

}  // namespace tolka_json
