// korvo/gui/overview/overview_agent_section.h — the overview's two agent sections: WORKING NOW
// (every working agent; a click opens its pane) and, when any other agent is listed, IDLE AGENTS
// (at most eight rows, the rest counted; a click opens the reply box under the row). Rows are
// "korvo-overview-{section}-{i}". UI thread, no I/O.
//   for (auto& panel : render_agent_panels(view, window, look, now_seconds)) column.child(...);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/overview/overview_panels.h"
#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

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
// `limit` rows, the reply box under the row of the box's agent (with replies), and
// "{} more in the sidebar" for the rest.
korvo_ui::Element render_overview_agent_section(KorvoView& view, korvo_ui::Window& window,
                                                const OverviewLook& look,
                                                const AgentSectionSpec& spec,
                                                std::span<const OverviewAgentEntry* const> entries,
                                                std::int64_t now_seconds);

// WORKING NOW, then IDLE AGENTS when an entry is not working, from overview_agent_entries.
std::vector<korvo_ui::Element> render_agent_panels(KorvoView& view, korvo_ui::Window& window,
                                                   const OverviewLook& look,
                                                   std::int64_t now_seconds);

}  // namespace korvo::gui::overview
