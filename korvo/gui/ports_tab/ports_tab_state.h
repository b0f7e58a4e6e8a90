// korvo/gui/ports_tab/ports_tab_state.h — the right sidebar's Ports tool as the window keeps it:
// the last listing and whose it is, the forwards and the row whose details show.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/ports_tab/forwards.h"
#include "korvo/gui/ports_tab/ports_state.h"

namespace korvo::gui::ports_tab {

struct PortsTab {
  // Of the last listing asked for; none: list at once.
  std::optional<std::chrono::steady_clock::time_point> loaded_at;
  ports_tab::PortsState listing;  // the last listing or error the tab shows
  // Whose ports the listing holds: none until the tab is first on show; an absent endpoint is
  // this computer.
  std::optional<std::optional<std::string>> endpoint;
  bool listing_in_flight = false;
  ports_tab::Forwards forwards;
  std::uint64_t tunnel_generation = 0;  // the control tunnel's, as the tab last showed it
  // The row whose details show (when `expanded`); cleared with the listing.
  bool expanded = false;
  std::uint16_t expanded_port = 0;
};

}  // namespace korvo::gui::ports_tab
