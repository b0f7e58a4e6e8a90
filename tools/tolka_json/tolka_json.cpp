// tools/tolka_json/tolka_json.cpp — `tolka-json`'s command line: which record, read as a reply
// or as stored text, and what is printed.
#include "tools/tolka_json/tolka_json.h"

#include <string>

#include "korvo_client/json.h"
#include "korvo_client/relay.h"
#include "tools/tolka_json/record_table.h"

namespace tolka_json {

namespace {

namespace tolka = korvo_client::tolka;
using tolka::Read;
using tolka::Source;

// The table is built once, on the first call, by three calls that each append to one vector.
// usage() prints the names in that same order, and run() searches the same table.
const std::vector<NamedRecord>& records() {
  static const std::vector<NamedRecord> kRecords = [] {
    std::vector<NamedRecord> all;
    add_agent_records(all);
    add_stream_records(all);
    add_store_records(all);
    return all;
  }();
  return kRecords;
}

void usage(std::ostream& err) {
  err << "usage: tolka-json RECORD [--stored]\nrecords:";
  for (const auto& r : records()) err << ' ' << r.name;
  err << " watch-line settings\n";
}

}  // namespace

int run(const std::vector<std::string_view>& args, std::string_view input, std::ostream& out,
        std::ostream& err) {
  // Two shapes pass: a name alone, or a name followed by exactly `--stored`. `Quote --peer` has
  // two words but still gets the usage text.
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--stored")) {
    usage(err);
    return 2;
  }
  const bool stored = args.size() == 2;
  const std::string_view name = args[0];

  // Starts as an error only because the variable needs a value; each path below assigns it or
  // returns first.
  Read<std::string> result = std::unexpected(tolka::ReadError{});
  if (name == "watch-line") {
    result = watch_line(input);
  } else if (name == "settings") {
    // As the programs load it from settings.json.
    auto relay = korvo_client::relay::settings_from_text(input);
    if (relay) {
      result = korvo_client::relay::to_json(*relay).dump();
    } else {
      // The relay reader has its own error type, so its text is wrapped to let the single refusal
      // branch at the end print it.
      result = std::unexpected(tolka::ReadError{relay.error().to_string(), {}});
    }
  } else {
    const NamedRecord* found = nullptr;
    for (const auto& r : records()) {
      if (r.name == name) found = &r;
    }
    // An unknown name is a usage error, found before the input is looked at.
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
      // A parse failure arrives as a discarded value, not an exception, and must be caught before
      // the conversion.
      if (json.is_discarded()) {
        result = std::unexpected(tolka::ReadError{"not a JSON value", {}});
      } else {
        auto value = tolka::from_json(json);
        result = value ? found->read(*value, Source::Reply)
                       : Read<std::string>(std::unexpected(std::move(value.error())));
      }
    }
  }
  // A refusal goes to `err` alone, so `out` stays empty.
  if (!result) {
    err << "refused: " << result.error().to_string() << '\n';
    return 1;
  }
  out << *result << '\n';
  return 0;
}

}  // namespace tolka_json
