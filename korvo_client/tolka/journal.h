// korvo_client/tolka/journal.h — the lines of the legacy chat journal "chats.jsonl": a thread key
// and, beside it in the same object, one chat store operation tagged by "op". The client no
// longer writes the journal; it reads it once to import it.
//   auto record = chat::read_record(line);  // stored text: a key given twice refuses the line
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/tolka/record_io.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo_client::tolka::chat {

// A chat line of a thread.
struct Line {
  std::uint64_t id = 0;  // one above the thread's newest line when added, starting at 1
  bool mine = false;     // written on this device
  std::string text;
  std::uint64_t at = 0;  // whole seconds since 1970
  std::optional<std::string> who;
  std::optional<std::string> agent;
  std::optional<Quote> reply;

  static const Table<Line>& table();
  friend bool operator==(const Line&, const Line&) = default;
};

struct Entry {
  // Add `line`; a non-empty `request` the thread still remembers is not added again.
  struct Line {
    chat::Line line;
    std::optional<std::string> request;
    static const Table<Line>& table();
    friend bool operator==(const Line&, const Line&) = default;
  };
  // The thread has been read through the line `through`.
  struct Read {
    std::uint64_t through = 0;
    static const Table<Read>& table();
    friend bool operator==(const Read&, const Read&) = default;
  };
  // The daemon's agent session has read the thread through `through`.
  struct Cursor {
    std::string daemon;
    std::string session;
    std::uint64_t through = 0;
    static const Table<Cursor>& table();
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  // Drop the thread.
  struct Forget {
    static const Table<Forget>& table();
    friend bool operator==(const Forget&, const Forget&) = default;
  };

  std::variant<Line, Read, Cursor, Forget> op;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// One journal line.
struct Record {
  std::string thread;
  Entry entry;

  // An object only (no positional form); "op" is "line", "read", "cursor", "forget" or their
  // positions 0 to 3. Read as stored text unless `s` says otherwise.
  static tolka::Read<Record> read(const Value& v, Source s);
  friend bool operator==(const Record&, const Record&) = default;
};

// One line of the journal's text: a JSON object with white space around it and nothing else.
tolka::Read<Record> read_record(std::string_view text);

}  // namespace korvo_client::tolka::chat

namespace korvo_client::tolka {
template <>
struct Codec<chat::Record> {
  static Read<chat::Record> read(const Value& v, Source s) { return chat::Record::read(v, s); }
};
}  // namespace korvo_client::tolka

// Each record's reader and writer are compiled once, in journal.cpp.
namespace korvo_client::tolka {

extern template class Table<chat::Line>;
extern template class Table<chat::Entry::Line>;
extern template class Table<chat::Entry::Read>;
extern template class Table<chat::Entry::Cursor>;
extern template class Table<chat::Entry::Forget>;

}  // namespace korvo_client::tolka
