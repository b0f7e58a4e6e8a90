// korvo_client/tolka/watch_event.h — the lines of a tolka agent's watch stream (an event, the end
// of the call, or a refusal), the eight kinds of event, and `Snapshot`, the copy of a
// conversation's newest items that the client keeps for an agent that is away.
//   auto line = watch::read_line(text);  // a peer's line: a repeated key keeps its last value
//   auto same = watch::read_parsed_line(json);  // or the value the node parsed it into
//   if (line && std::holds_alternative<WatchEvent>(*line)) …
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_client/tolka/record_io.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo_client::tolka::watch {

struct WatchEvent {
  // The whole view of the conversation, replacing what the watcher held.
  struct Snapshot {
    std::vector<TranscriptItem> items;
    bool more = false;
    std::optional<ConversationInfo> conversation;
    std::optional<std::string> live;
    std::vector<RunningTool> tools;
    static const Table<Snapshot>& table();
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };
  struct Item {
    TranscriptItem item;
    static const Table<Item>& table();
    friend bool operator==(const Item&, const Item&) = default;
  };
  // Text to append to the answer being written.
  struct Delta {
    std::string text;
    static const Table<Delta>& table();
    friend bool operator==(const Delta&, const Delta&) = default;
  };
  // The whole answer being written so far.
  struct Live {
    std::string text;
    static const Table<Live>& table();
    friend bool operator==(const Live&, const Live&) = default;
  };
  struct Status {
    ConversationInfo conversation;
    static const Table<Status>& table();
    friend bool operator==(const Status&, const Status&) = default;
  };
  // A running tool's output so far.
  struct Output {
    std::string call_id;
    std::string name;
    std::string text;
    static const Table<Output>& table();
    friend bool operator==(const Output&, const Output&) = default;
  };
  struct Ping {
    static const Table<Ping>& table();
    friend bool operator==(const Ping&, const Ping&) = default;
  };
  // A "type" this client does not know: read, and changes nothing.
  struct Unknown {
    static const Table<Unknown>& table();
    friend bool operator==(const Unknown&, const Unknown&) = default;
  };

  std::variant<Snapshot, Item, Delta, Live, Status, Output, Ping, Unknown> event;

  // An object tagged by "type" with the variant's keys beside it, or an array of the "type" and
  // the variant's values. A peer's event reads under the watch-line rules whatever `s` says,
  // unless it is Stored.
  static Read<WatchEvent> read(const Value& v, Source s);
  friend bool operator==(const WatchEvent&, const WatchEvent&) = default;
};

// The watch stream's end: a "result" line, whatever its value.
struct Ended {
  friend bool operator==(const Ended&, const Ended&) = default;
};
// The agent refused or stopped the watch; `message` is what a person reads.
struct Refusal {
  std::string code;
  std::string message;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};
// A line of nothing but spaces, tabs, carriage returns, line feeds or form feeds.
struct Blank {
  friend bool operator==(const Blank&, const Blank&) = default;
};

using Line = std::variant<Blank, WatchEvent, Ended, Refusal>;

// One line of the stream, without its line feed. Fails for text that is not one JSON object, an
// object with none of "event", "result" and "error", and an event that does not read.
Read<Line> read_line(std::string_view text);
// The same for a line the node has already parsed (never Blank: the node skips blank lines).
Read<Line> read_parsed_line(const Json& line);

// The cached newest page of a conversation, kept in the offline document.
struct Snapshot {
  std::vector<TranscriptItem> items;  // oldest first, at most kSnapshotItems
  bool more = false;
  std::uint64_t seen = 0;  // whole seconds since 1970

  static const Table<Snapshot>& table();
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// The most items a cached page keeps.
inline constexpr std::size_t kSnapshotItems = 200;

}  // namespace korvo_client::tolka::watch

namespace korvo_client::tolka {
template <>
struct Codec<watch::WatchEvent> {
  static Read<watch::WatchEvent> read(const Value& v, Source s) {
    return watch::WatchEvent::read(v, s);
  }
};
}  // namespace korvo_client::tolka

// Each record's reader and writer are compiled once, in watch_event_tables.cpp.
namespace korvo_client::tolka {

extern template class Table<watch::WatchEvent::Snapshot>;
extern template class Table<watch::WatchEvent::Item>;
extern template class Table<watch::WatchEvent::Delta>;
extern template class Table<watch::WatchEvent::Live>;
extern template class Table<watch::WatchEvent::Status>;
extern template class Table<watch::WatchEvent::Output>;
extern template class Table<watch::WatchEvent::Ping>;
extern template class Table<watch::WatchEvent::Unknown>;
extern template class Table<watch::Snapshot>;

}  // namespace korvo_client::tolka
