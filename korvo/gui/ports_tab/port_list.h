// korvo/gui/ports_tab/port_list.h — what the Ports tab lists: one row per listening port of the
// endpoint on show, then the ports this machine still forwards that nothing listens on any more,
// and for each row its status line, its buttons and its details. Pure: the view draws what these
// say, so the rules are tested without a window.
//   for (const PortRow& row : port_rows(listing, forwards, endpoint)) draw(row_look(row, ...));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/ports_tab/forwards.h"
#include "korvo_client/ports.h"

namespace korvo::gui::ports_tab {

// A listed port, or (with `listening` false) a forward whose port left the listing: that one has
// no process, no command line, no pid and "localhost" as its address.
struct PortRow {
  korvo_client::ports::ListeningPort port;
  bool listening = true;
  friend bool operator==(const PortRow&, const PortRow&) = default;
};

// What a row shows under its first line after "no longer listening" or the process name.
inline constexpr std::string_view kNoLongerListening = "no longer listening";
inline constexpr std::string_view kNoCommandReported = "The host didn't report a command";

// The listing in its order; on a machine (`machine` set), then the ports of that machine's
// forwards that the listing lacks, ascending.
std::vector<PortRow> port_rows(std::span<const korvo_client::ports::ListeningPort> listing,
                               const Forwards& forwards, const std::optional<std::string>& machine);

// A row's buttons, drawn left to right in the order row_look gives them.
enum class PortAction : std::uint8_t { Open, Forward, Stop, Dismiss, Kill };
// The theme colour of a status line: `muted`, `ok`, `alert`.
enum class StatusTone : std::uint8_t { Muted, Ok, Alert };

struct PortStatus {
  std::string text;
  StatusTone tone = StatusTone::Muted;
  bool dot = false;  // a small dot before the text: the forward is starting
  friend bool operator==(const PortStatus&, const PortStatus&) = default;
};

struct RowLook {
  std::optional<PortStatus> status;
  std::vector<PortAction> actions;
  // What Open in browser opens: the row's own port on this computer, the forward's local port on
  // a machine; 0 without that button.
  std::uint16_t open_port = 0;
};

// The row's status line and buttons by the forward of (machine, port): on this computer none and
// Open, Kill; on a machine, by the forward's state (none, starting, running, closed). Kill only
// for a listening row with a pid.
RowLook row_look(const PortRow& row, const Forwards& forwards,
                 const std::optional<std::string>& machine);

// The details block of a row: "pid {}" when the pid is known, then the command line, or
// kNoCommandReported when it is empty.
std::vector<std::string> detail_lines(const PortRow& row);

// A click on `port`'s row: the details close when they show that row, else they open on it.
void toggle_details(bool& expanded, std::uint16_t& expanded_port, std::uint16_t port);

}  // namespace korvo::gui::ports_tab
