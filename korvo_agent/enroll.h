// korvo_agent/enroll.h — a paired device's access level, shared by the admin socket and device
// authorization. Levels rise view < control < operate and are written as those words; the agent
// and the client's agent-service code share one definition of them.
//   auto level = enroll::parse_level("operate");  // Level::Operate
#pragma once

#include <optional>
#include <string_view>

#include "korvo_client/agent_service.h"

namespace korvo_agent::enroll {

using Level = korvo_client::agent_service::Level;
// "view", "control", "operate".
using korvo_client::agent_service::level_word;

// The level one of the three words names; nothing for any other text.
std::optional<Level> parse_level(std::string_view word);

}  // namespace korvo_agent::enroll
