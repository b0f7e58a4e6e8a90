// korvo/gui/overview/overview_agent_section.h — the overview's two agent sections: WORKING NOW
// (every working agent; a click opens its pane) and, when any other agent is listed, IDLE AGENTS
// (at most eight rows, the rest counted; a click opens the reply box under the row). Rows are
// "korvo-overview-{section}-{i}". UI thread, no I/O.
//   for (auto& panel : render_agent_panels(in, reply_field)) column.child(std::move(panel));
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/overview/overview_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::overview {

struct OverviewAgentEntry;

struct EmptyState {
  std::string heading;
  std::string text;
};

struct AgentSectionSpec {
  std::string title;
  std::optional<std::size_t> limit;  // none: every entry
  std::optional<EmptyState> empty;
  bool replies = false;
};

// One section: the empty state when there are no entries and one is given; else the first
// `limit` rows, the reply box under the row of the box's agent (with replies; it takes
// `reply_field`'s element), and "{} more in the sidebar" for the rest.
korvo_ui::Element render_overview_agent_section(const OverviewInputs& in,
                                                const AgentSectionSpec& spec,
                                                std::span<const OverviewAgentEntry* const> entries,
                                                const ReplyField& reply_field);

// WORKING NOW, then IDLE AGENTS when an entry is not working, from the inputs' agents.
std::vector<korvo_ui::Element> render_agent_panels(const OverviewInputs& in,
                                                   const ReplyField& reply_field);

}  // namespace korvo::gui::overview
