// korvo/gui/session_view/request_id.h — the request ID every chat line carries on the wire, so
// that a receiver can tell a repeated send: "korvo-{nanoseconds since 1970}-{counter}".
//   peer->send_replying(contact, text, session_view::new_request_id(), std::nullopt, quote);
#pragma once

#include <cstdint>
#include <string>

namespace korvo::gui::session_view {

// The ID for this wall-clock time (nanoseconds since 1970, 0 before it) and counter value.
std::string request_id_of(unsigned __int128 nanos, std::uint64_t counter);

// A fresh ID: the wall clock now and the process-wide counter, taken before it is raised, so
// two IDs of the same nanosecond still differ. Any thread.
std::string new_request_id();

}  // namespace korvo::gui::session_view
