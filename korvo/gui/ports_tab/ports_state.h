// korvo/gui/ports_tab/ports_state.h — what the right sidebar's Ports tab shows of the window
// machine's listening ports, and how each listing answer is folded into it. The event pump
// redraws only when an answer changed what the tab shows.
//   if (state.apply(korvo_client::ports::list_ports(host))) cx.notify();
// UI thread only.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/ports.h"

namespace korvo::gui::ports_tab {

struct PortsState {
  // The last listing; none before the first one arrived. An error keeps it.
  std::optional<std::vector<korvo_client::ports::ListeningPort>> ports;
  // The last answer's error; none after a listing.
  std::optional<std::string> error;

  // Folds one answer in. True when it changed what the tab shows: a new error text, or a listing
  // after an error, the first one, or one that differs from the last in any port.
  bool apply(std::expected<std::vector<korvo_client::ports::ListeningPort>, std::string> answer);
};

}  // namespace korvo::gui::ports_tab
