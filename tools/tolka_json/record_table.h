// tools/tolka_json/record_table.h — the records `tolka-json` can read, by name, each with its
// reader that answers the record's canonical JSON. Each family of records is added by a file of
// its own, so that no file instantiates the readers of every record.
//   std::vector<NamedRecord> all;
//   add_agent_records(all);
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/record_io.h"

namespace tolka_json {

using Reader = std::function<korvo_client::tolka::Read<std::string>(
    const korvo_client::tolka::Value&, korvo_client::tolka::Source)>;

struct NamedRecord {
  std::string_view name;
  Reader read;
};

// The reader of a record type the client both reads and writes.
template <class T>
Reader record() {
  namespace tolka = korvo_client::tolka;
  return [](const tolka::Value& v, tolka::Source s) -> tolka::Read<std::string> {
    auto r = tolka::read_value<T>(v, s);
    if (!r) return std::unexpected(std::move(r.error()));
    return tolka::write_text(*r);
  };
}

// The agent service's records: health, agents, sessions, work and transcripts.
void add_agent_records(std::vector<NamedRecord>& all);
// The watch stream's events and the chat journal's lines.
void add_stream_records(std::vector<NamedRecord>& all);
// The stored files: contacts, channels, the offline queue, and the relay settings.
void add_store_records(std::vector<NamedRecord>& all);

// A watch stream line, shown as what it is.
korvo_client::tolka::Read<std::string> watch_line(std::string_view input);

}  // namespace tolka_json
