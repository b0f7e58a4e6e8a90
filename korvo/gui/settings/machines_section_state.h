// korvo/gui/settings/machines_section_state.h — the Settings page's REMOTE MACHINES section: the
// machine whose action runs (one per window at a time), the removal that waits for its confirming
// click, the offers and confirmations that results change, and the channel on which the action
// workers answer (drained by the page's pump step).
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/machines/machine_action.h"

namespace korvo::gui::settings_page {

struct MachinesSection {
  jobs::Topic<machines::MachineActionResult> results =
      jobs::Topic<machines::MachineActionResult>::open();
  std::optional<std::string> action_running{};  // while set, every action click does nothing
  std::optional<std::string> remove_confirm{};
  machines::MachinePrompts prompts{};
};

}  // namespace korvo::gui::settings_page
