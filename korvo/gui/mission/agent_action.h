// korvo/gui/mission/agent_action.h — the four things mission control does to an agent, by the
// codes of its row actions; the page's keys name them and the jobs carry them out.
#pragma once

namespace korvo::gui::mission {

enum class AgentAction : int { Approve = 0, Stop = 1, Fork = 2, Close = 3 };

}  // namespace korvo::gui::mission
