// tools/tolka_json/store_records.cpp — the stored files' records of `tolka-json`.
#include "tools/tolka_json/record_table.h"

#include "korvo_client/json.h"
#include "korvo_client/relay.h"
#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/offline_file.h"

namespace tolka_json {

void add_store_records(std::vector<NamedRecord>& all) {
  namespace tolka = korvo_client::tolka;
  using tolka::Read;
  using tolka::Source;
  using tolka::Value;
  // The lower-case names read a whole stored file, the capitalised ones a single record. "Request"
  // is the contacts' kind, and the channel types come with the included headers of the stored
  // files.
  all.insert(all.end(), {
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
         // Relay settings have their own reading and writing functions, so record<T>() is not
         // used. The source is ignored, and the error is wrapped in a ReadError with its second
         // field empty to fit the Reader type.
         auto relay = korvo_client::relay::read_settings(v);
         if (!relay) return std::unexpected(tolka::ReadError{std::move(relay.error()), {}});
         return korvo_client::relay::to_json(*relay).dump();
       }},
  });
}

}  // namespace tolka_json
