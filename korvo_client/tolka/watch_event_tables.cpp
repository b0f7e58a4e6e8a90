// korvo_client/tolka/watch_event_tables.cpp — the key tables of the watch events' variants and
// of the cached snapshot, with their readers and writers compiled once.
#include "korvo_client/tolka/watch_event.h"

namespace korvo_client::tolka::watch {

// Defines the key tables that WatchEvent::read uses to fill an event's variant, and the table of
// the cached snapshot. A variant's table leaves out "type", because the caller has already used it
// to choose the variant. Entry order also fixes the array form: after the type, values are matched
// to entries from first to last.
const Table<WatchEvent::Snapshot>& WatchEvent::Snapshot::table() {
  using S = WatchEvent::Snapshot;
  // Only "items" is needed, so ["snapshot",[],true] reads with the last three entries left at
  // their defaults.
  static const auto t = Table<S>()
                            .required("items", &S::items)
                            .defaulted("more", &S::more)
                            .optional("conversation", &S::conversation, Write::Always)
                            .optional("live", &S::live, Write::Always)
                            .defaulted("tools", &S::tools);
  return t;
}

const Table<WatchEvent::Item>& WatchEvent::Item::table() {
  static const auto t = Table<Item>().required("item", &Item::item);
  return t;
}

const Table<WatchEvent::Delta>& WatchEvent::Delta::table() {
  static const auto t = Table<Delta>().required("text", &Delta::text);
  return t;
}

const Table<WatchEvent::Live>& WatchEvent::Live::table() {
  static const auto t = Table<Live>().required("text", &Live::text);
  return t;
}

const Table<WatchEvent::Status>& WatchEvent::Status::table() {
  static const auto t = Table<Status>().required("conversation", &Status::conversation);
  return t;
}

const Table<WatchEvent::Output>& WatchEvent::Output::table() {
  // `name` may be missing from an object, but in array form it has to be there to reach `text`:
  // ["output","c","n"] fails for lack of the text.
  static const auto t = Table<Output>()
                            .required("callId", &Output::call_id)
                            .defaulted("name", &Output::name)
                            .required("text", &Output::text);
  return t;
}

const Table<WatchEvent::Ping>& WatchEvent::Ping::table() {
  // An empty table accepts an object with any extra keys but refuses surplus array values:
  // ["ping",1] fails.
  static const Table<Ping> t;
  return t;
}

const Table<WatchEvent::Unknown>& WatchEvent::Unknown::table() {
  // With no entries, an unknown event's keys are passed over whatever their types, as in
  // {"type":"nope","items":7}.
  static const Table<Unknown> t;
  return t;
}

const Table<Snapshot>& Snapshot::table() {
  // Unlike the event of the same name, the cached copy also requires "more"; a stored page without
  // it is refused, not taken as false.
  static const auto t = Table<Snapshot>()
                            .required("items", &Snapshot::items)
                            .required("more", &Snapshot::more)
                            .required("seen", &Snapshot::seen);
  return t;
}

}  // namespace korvo_client::tolka::watch

namespace korvo_client::tolka {

// One line per extern template line in the header; a new variant needs both, besides its place in
// kTypes and the switch.
template class Table<watch::WatchEvent::Snapshot>;
template class Table<watch::WatchEvent::Item>;
template class Table<watch::WatchEvent::Delta>;
template class Table<watch::WatchEvent::Live>;
template class Table<watch::WatchEvent::Status>;
template class Table<watch::WatchEvent::Output>;
template class Table<watch::WatchEvent::Ping>;
template class Table<watch::WatchEvent::Unknown>;
template class Table<watch::Snapshot>;

}  // namespace korvo_client::tolka
