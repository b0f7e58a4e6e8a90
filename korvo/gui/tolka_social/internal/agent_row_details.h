// korvo/gui/tolka_social/internal/agent_row_details.h — the row half of apply_agent_details
// (agent_details.h), compiled apart from it: copying the agent's records onto its row is most of
// what the apply costs to compile.
#pragma once

#include <memory>

#include "korvo/gui/tolka_social/agent_details.h"

namespace korvo::gui::tolka_social::internal {

// Online with the health's version and name when the sub-agents and sessions could be listed,
// else trying with that failure as the note and the about record and refusal flags cleared; then
// each detail that came back, the logo with the about record, and "unknown_method" refusals of
// the optional calls as the row's refusal flags.
void put_details_on_row(AgentRow& row, const tolka::Health& health, const AgentDetails& details,
                        const std::shared_ptr<const chat_rows::AgentLogo>& logo);

}  // namespace korvo::gui::tolka_social::internal
