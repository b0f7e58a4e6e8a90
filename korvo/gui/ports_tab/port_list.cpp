/*
 * Works out what the Ports tab shows from the listing and the forwards table, changing neither.
 * port_rows decides which rows exist, and row_look then finds each row's forward by machine and
 * port to choose its status and buttons. An absent machine means this computer, where forwards
 * play no part.
 */
#include "korvo/gui/ports_tab/port_list.h"

#include <algorithm>
#include <set>
#include <variant>

#include <fmt/format.h>

namespace korvo::gui::ports_tab {

using korvo_client::ports::ListeningPort;

std::vector<PortRow> port_rows(std::span<const ListeningPort> listing, const Forwards& forwards,
                               const std::optional<std::string>& machine) {
  std::vector<PortRow> rows;
  rows.reserve(listing.size());
  std::set<std::uint16_t> listed;
  for (const ListeningPort& p : listing) {
    rows.push_back({p, true});
    listed.insert(p.port);
  }
  if (!machine) return rows;
  // The map is ordered by (machine, port), so this machine's ports come ascending.
  for (const auto& [key, state] : forwards) {
    // A forward whose port is listed already has its row, and row_look adds the forward's state to
    // that one.
    if (key.host != *machine || listed.contains(key.port)) continue;
    PortRow gone;
    gone.port.host = "localhost";
    gone.port.port = key.port;
    gone.listening = false;
    rows.push_back(std::move(gone));
  }
  return rows;
}

RowLook row_look(const PortRow& row, const Forwards& forwards,
                 const std::optional<std::string>& machine) {
  RowLook look;
  // Rows made for lost ports have no pid, so they never offer Kill.
  const bool killable = row.listening && row.port.pid.has_value();
  const auto add_kill = [&] {
    if (killable) look.actions.push_back(PortAction::Kill);
  };
  if (!machine) {
    look.actions.push_back(PortAction::Open);
    look.open_port = row.port.port;
    add_kill();
    return look;
  }
  const auto entry = forwards.find(ForwardKey{*machine, row.port.port});
  const auto forward_or_dismiss = [&] {
    // When nothing listens on the port there is nothing to forward to, so the button only clears
    // the row.
    look.actions.push_back(row.listening ? PortAction::Forward : PortAction::Dismiss);
  };
  if (entry == forwards.end()) {
    forward_or_dismiss();
  } else if (std::holds_alternative<ForwardStarting>(entry->second)) {
    look.status = PortStatus{"Forwarding…", StatusTone::Muted, true};
  } else if (const auto* running = std::get_if<ForwardRunning>(&entry->second)) {
    look.status = PortStatus{fmt::format("→ localhost:{}", running->local_port), StatusTone::Ok};
    // Stop is offered even if the port left the listing, because the forward itself still runs.
    look.actions = {PortAction::Open, PortAction::Stop};
    look.open_port = running->local_port;
  } else {
    look.status = PortStatus{std::get<ForwardClosed>(entry->second).message, StatusTone::Alert};
    forward_or_dismiss();
  }
  add_kill();
  return look;
}

std::vector<std::string> detail_lines(const PortRow& row) {
  std::vector<std::string> lines;
  if (row.port.pid) lines.push_back(fmt::format("pid {}", *row.port.pid));
  lines.push_back(row.port.command.empty() ? std::string(kNoCommandReported) : row.port.command);
  return lines;
}

void toggle_details(bool& expanded, std::uint16_t& expanded_port, std::uint16_t port) {
  // With 3000 open, a click on 3000 closes it and a click on 8080 stays open but moves there. The
  // old port must be compared before the next line overwrites it.
  expanded = port != expanded_port || !expanded;
  expanded_port = port;
}

}  // namespace korvo::gui::ports_tab
