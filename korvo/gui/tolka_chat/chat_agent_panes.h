// korvo/gui/tolka_chat/chat_agent_panes.h — the two side panes of an agent conversation: the
// about pane (who the agent is, where it runs, its model and sub-agents) and the work pane (its
// open work, routines and recently closed items). Built from the agent row of one snapshot;
// clicks go to the actions given.
//   side = render_about_pane(*agent, page.expanded_instructions, look, about_actions);
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_chat/chat_pane_parts.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

// "Host": the non-empty ones of hostname and platform, joined with " · ".
std::string about_host(const korvo_client::tolka::About& about);
// "Model": the first sub-agent's model, the first conversation's model, the about record's
// model, else "none: no provider key is set".
std::string about_model(const chat_rows::AgentRow& agent);
// The sub-agent ids whose instructions show in full.
using ExpandedSet = std::set<std::string, std::less<>>;

struct AboutActions {
  std::function<void()> close;
  std::function<void(const std::string& agent)> toggle_instructions;
};
// The about pane of `agent`, which carries an about record.
korvo_ui::Element render_about_pane(const chat_rows::AgentRow& agent, const ExpandedSet& expanded,
                                    const PaneLook& look, const AboutActions& actions);

// A routine's line: "{schedule} {timezone} · {next} · {last}" at `now` (ms since 1970).
std::string routine_detail(const korvo_client::tolka::Routine& routine, std::uint64_t now);
// The work pane of `agent`, whose open work is known; `now` in ms since 1970.
korvo_ui::Element render_work_pane(const chat_rows::AgentRow& agent, std::uint64_t now,
                                   const PaneLook& look, std::function<void()> close);

}  // namespace korvo::gui::tolka_chat
