// korvo_client/tolka/offline_file.cpp — the key tables of the offline document.
#include "korvo_client/tolka/offline_file.h"

namespace korvo_client::tolka::offline {

// Binds the records of the offline document to their JSON keys and reads or writes the whole
// document through those bindings. The tables nest: File leads to Remembered, which leads to
// RememberedAgent and Queued, and read_file and write_file start from File. Each table is a
// function-local static, built on first use and returned by reference from then on.
const Table<Queued>& Queued::table() {
  static const auto t = Table<Queued>()
                            .required("conversation", &Queued::conversation)
                            .required("request", &Queued::request)
                            .required("text", &Queued::text)
                            .optional("reply", &Queued::reply, Write::WhenPresent)
                            .required("at", &Queued::at);
  return t;
}

const Table<RememberedAgent>& RememberedAgent::table() {
  static const auto t = Table<RememberedAgent>()
                            .required("id", &RememberedAgent::id)
                            .required("name", &RememberedAgent::name);
  return t;
}

// A missing agent is still written, as "agent":null, while a Queued without a quote has no "reply"
// key at all.
const Table<Remembered>& Remembered::table() {
  static const auto t = Table<Remembered>()
                            .defaulted("label", &Remembered::label)
                            .optional("agent", &Remembered::agent, Write::Always)
                            .defaulted("conversations", &Remembered::conversations)
                            .defaulted("outbox", &Remembered::outbox);
  return t;
}

const Table<File>& File::table() {
  static const auto t = Table<File>().defaulted("daemons", &File::daemons);
  return t;
}

Read<File> read_file(std::string_view text) { return read_text<File>(text, Source::Stored); }
std::string write_file(const File& file) { return write_text(file); }

}  // namespace korvo_client::tolka::offline

namespace korvo_client::tolka {

// These definitions match the extern template declarations in the header; a record declared there
// but not instantiated here would fail at link time.
template class Table<offline::Queued>;
template class Table<offline::RememberedAgent>;
template class Table<offline::Remembered>;
template class Table<offline::File>;

}  // namespace korvo_client::tolka
