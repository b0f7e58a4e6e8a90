// korvo/gui/jobs/machine_messages.h — the messages of the themes topic and of the machines topic.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/agents.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/machines.h"

namespace korvo::gui::jobs {

struct ThemeList {
  Outcome<korvo_client::control::Appearance> themes;
  bool selected = false;  // the list after a theme was chosen
  std::optional<std::string> endpoint;  // the endpoint asked (none: this computer); the window
                                        // stamps it
};

struct MachineList {
  Outcome<std::vector<korvo_client::machines::MachineInfo>> machines;
  bool refreshed = false;  // states from a refresh rather than the plain list
  std::string endpoint;    // the key of the endpoint on show when the list was asked for (the
                           // window stamps it)
};
struct MachineHomes {
  std::vector<std::pair<korvo_client::machines::MachineInfo, std::string>> homes;
};
struct AgentModels {
  std::string machine;  // "local" for this computer
  std::vector<korvo_client::agents::AgentConfig> agents;
};

}  // namespace korvo::gui::jobs
