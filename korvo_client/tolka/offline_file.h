// korvo_client/tolka/offline_file.h — the offline document: what the chat remembers of each tolka
// agent that cannot be reached (its label, its first agent, cached conversation pages and the
// outbox). Stored text: a key given twice refuses the record.
//   auto doc = offline::read_file(body);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/record_io.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/watch_event.h"

namespace korvo_client::tolka::offline {

// A message waiting in an outbox.
struct Queued {
  std::string conversation;
  std::string request;  // the send request's id, fixed when queued
  std::string text;
  std::optional<Quote> reply;
  std::uint64_t at = 0;  // whole seconds since 1970

  static const Table<Queued>& table();
  friend bool operator==(const Queued&, const Queued&) = default;
};

// The first agent of a tolka agent's roster, shown while it is away.
struct RememberedAgent {
  std::string id;
  std::string name;

  static const Table<RememberedAgent>& table();
  friend bool operator==(const RememberedAgent&, const RememberedAgent&) = default;
};

// The most messages an outbox holds.
inline constexpr std::size_t kOutboxLimit = 50;

// What is known of one tolka agent.
struct Remembered {
  std::string label;
  std::optional<RememberedAgent> agent;
  std::map<std::string, watch::Snapshot> conversations;  // by conversation id
  std::vector<Queued> outbox;                            // in the order queued

  static const Table<Remembered>& table();
  friend bool operator==(const Remembered&, const Remembered&) = default;
};

// The offline document, the body of the row "offline"; members by device ID, written in
// ascending byte order.
struct File {
  std::map<std::string, Remembered> daemons;

  static const Table<File>& table();
  friend bool operator==(const File&, const File&) = default;
};

Read<File> read_file(std::string_view text);
std::string write_file(const File& file);

}  // namespace korvo_client::tolka::offline

// Each record's reader and writer are compiled once, in offline_file.cpp.
namespace korvo_client::tolka {

extern template class Table<offline::Queued>;
extern template class Table<offline::RememberedAgent>;
extern template class Table<offline::Remembered>;
extern template class Table<offline::File>;

}  // namespace korvo_client::tolka
