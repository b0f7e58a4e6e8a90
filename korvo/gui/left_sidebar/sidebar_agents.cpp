// korvo/gui/left_sidebar/sidebar_agents.cpp — the AGENTS section: every agent the visible
// endpoints' daemons report, those waiting for the person and those finished first; a press brings
// the agent's pane forward, and the row lights up at once, before the daemon moves its focus.
#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/left_sidebar/sidebar_sections.h"
#include "korvo/gui/session_labels.h"
#include "korvo/gui/style/badges.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/tab_text.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/tip_tooltip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/sidebar_state.h"
#include "korvo_client/surface.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::left_sidebar {
namespace {

using korvo_client::control::AgentInfo;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// One entry per placeholder row, as the bar's share of the row width. Two entries give the ids
// korvo-agents-skeleton-0 to -3, which the tests look up, so adding an entry changes which ids
// exist.
constexpr float kAgentSkeleton[] = {0.55f, 0.7f};
// A picked agent keeps its highlight this long against the daemon's own focus flag.
constexpr std::chrono::seconds kPickedAgentWindow{4};

// Takes the first workspace flagged active. nullopt means no screen yet or no active workspace,
// and sidebar_agent_entries reads that as no scope: with the workspace-only setting on it then
// lists agents of all workspaces rather than none.
std::optional<std::string> active_workspace_id(const KorvoView& v) {
  if (!v.screen) return std::nullopt;
  auto it = std::ranges::find_if(v.screen->workspaces, [](const auto& w) { return w.active; });
  if (it == v.screen->workspaces.end()) return std::nullopt;
  return it->id;
}

// The rows' listeners.
void press_agent_row(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::MouseDownEvent&,
                     korvo_ui::EventContext&, const SessionPick& pick) {
  const auto& [machine, pane] = pick;
  close_transient_ui(v);
  // Stamped from the app clock before the switch is requested. agent_entry_highlighted reads this
  // request, so the row can light up without waiting for the daemon's focus flag to change.
  v.focus_request = FocusRequest{machine, pane, cx.app().now()};
  select_session(v, cx, machine, std::nullopt, pane);
}

void open_agent_row_menu(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::MouseDownEvent&,
                         korvo_ui::EventContext&, const AgentTarget& target) {
  close_transient_ui(v);
  open_workspace_menu(v, cx, target);
}

// Builds one row from the outside in: the trackers that feed the shared highlight cells, the
// tooltip, the main line, the optional directory line and last the mouse listeners.
Element agent_entry_row(KorvoView& v, const SidebarAgentEntry& entry, const SidebarCells& cells) {
  const AgentInfo& agent = entry.agent;
  const std::string key = endpoint_key(entry.machine);
  const std::string directory = session_display_name(v, entry.machine, agent.cwd);
  const AgentRow shown =
      agent_row(key, {}, agent, directory, {v.theme.muted.r, v.theme.muted.g, v.theme.muted.b});
  // A status without a colour of its own falls back to the muted dot, so the slot is filled for
  // unknown statuses too.
  const auto coloured = status_color(agent.status);
  const style::Rgba dot = coloured ? style::rgb(*coloured) : v.theme.muted;

  // The id joins the endpoint key and the pane: pane %1 on the local machine gives
  // korvo-agent-local-%1, pane %7 on m1 gives korvo-agent-m1-%7. Equal pane numbers on two
  // machines therefore stay distinct.
  Element row = div()
                    .id(fmt::format("korvo-agent-{}-{}", key, agent.pane))
                    .relative()
                    .flex()
                    .flex_col()
                    .justify_center()
                    .gap(px(4))
                    .py(px(4))
                    .px(px(8))
                    .rounded(px(sidebar_row_radius(v)))
                    .cursor_pointer();
  // The selection cell holds a single rectangle, so only a highlighted row may report to it; a
  // second reporting row would overwrite the first one's bounds.
  if (agent_entry_highlighted(v, entry)) row.child(selection_tracker(cells.selection));
  row.child(hover_tracker(cells));

  SidebarTip tip{shown.label, v.theme.panel_fg, {}, v.theme.panel};
  tip.lines.emplace_back("Agent: " + agent.agent, v.theme.muted);
  tip.lines.emplace_back("Status: " + korvo_client::unicode::upper_first(agent.status),
                         v.theme.muted);
  if (!agent.workspace_name.empty()) {
    tip.lines.emplace_back("Workspace: " + agent.workspace_name, v.theme.muted);
  }
  // An entry without a machine belongs to the local endpoint, so the Host line appears for agents
  // of other machines only.
  if (entry.machine) {
    tip.lines.emplace_back("Host: " + endpoint_label(v.machines, entry.machine), v.theme.muted);
  }
  tip.lines.emplace_back("Directory: " + directory, v.theme.muted);
  if (agent.branch) tip.lines.emplace_back("Branch: " + *agent.branch, v.theme.ok);
  row.tooltip(tip_tooltip(std::move(tip)));

  row.child(div()
                .flex()
                .flex_row()
                .items_center()
                .gap(px(8))
                .min_w_0()
                .text_size(px(v.settings.ui_font_size))
                .child(sidebar_slot().child(style::state_dot(dot)))
                .child(ellipsis_cell()
                           .text_color(to_hsla(v.theme.panel_fg))
                           .child(korvo_ui::text(shown.label)))
                .child(style::svg_element(agent_brand_icon(agent.agent).icon)
                           .size(px(12))
                           .flex_none()
                           .text_color(to_hsla(v.theme.panel_fg))));
  if (v.settings.sidebar_agent_paths) {
    const std::string font = terminal_font_family(v.settings);
    Element line = div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(px(8))
                       .min_w_0()
                       .text_size(px(sidebar_text_size(v, 2)))
                       .text_color(to_hsla(v.theme.muted))
                       .font_family(font)
                       .child(ellipsis_cell().child(korvo_ui::text(directory)));
    // The label may already be the branch name. With label and branch both "main", this line shows
    // the directory alone instead of repeating "main".
    if (agent.branch && *agent.branch != shown.label) {
      line.child(
          div().flex_none().text_color(to_hsla(v.theme.ok)).child(korvo_ui::text(*agent.branch)));
    }
    row.child(std::move(line));
  }

  // The entries vector lives only until render_agents_section returns, while these listeners run
  // on later presses. They are therefore given a pick and a target built here, not a reference to
  // the entry.
  return std::move(row)
      .on_mouse_down(
          korvo_ui::MouseButton::Left,
          bound_listener(v.self, press_agent_row, SessionPick{entry.machine, agent.pane}))
      .on_mouse_down(korvo_ui::MouseButton::Right,
                     bound_listener(v.self, open_agent_row_menu,
                                    AgentTarget{key, agent.pane, agent.name}));
}

}  // namespace

// Collects the agents of the visible endpoints that pass both optional filters. Rendering and
// sidebar_has_highlighted_agent both go through here, so they agree on which agents are listed.
// With the filter "idle", agents that are idle, working and idle leave the first and the third.
std::vector<SidebarAgentEntry> sidebar_agent_entries(const KorvoView& v) {
  const std::optional<std::string> scope =
      v.sidebar.agents_workspace_only ? active_workspace_id(v) : std::nullopt;
  const auto& filter = v.sidebar.agents_status_filter;
  std::vector<SidebarAgentEntry> entries;
  for (const auto& endpoint : visible_endpoints(v)) {
    const auto* agents = endpoint_lists(v, endpoint).agents;
    // An endpoint may have no list to offer yet. It is skipped here; render_agents_section checks
    // agents_loaded separately to tell loading from empty.
    if (agents == nullptr) continue;
    for (const auto& agent : *agents) {
      if (scope && agent.workspace_id != *scope) continue;
      if (filter && agent.status != *filter) continue;
      entries.push_back(SidebarAgentEntry{endpoint, agent});
    }
  }
  // Sorting runs once over the merged list, so agents of different machines mix by urgency instead
  // of staying grouped by endpoint. agent_notices is dereferenced and must be set by now.
  sort_sidebar_agents(entries, *v.agent_notices);
  return entries;
}

bool agent_entry_highlighted(const KorvoView& v, const SidebarAgentEntry& entry) {
  if (const auto& picked = v.focus_request) {
    const Instant now = v.window.frame_time();
    // The cast drops fractions of a second: 3999 ms counts as 3 and is inside the window, 4000 ms
    // counts as 4 and is outside. A press stamped later than this frame's time counts as fresh.
    if (now < picked->at ||
        std::chrono::duration_cast<std::chrono::seconds>(now - picked->at) < kPickedAgentWindow) {
      // While the window lasts this answer is final, also when it is false: the agent the daemon
      // still reports as focused goes dark, so the picked row and the old one are not lit
      // together.
      return picked->endpoint == entry.machine && picked->pane == entry.agent.pane;
    }
  }
  // An agent on another endpoint can carry the focused flag as well, so the flag counts only on
  // the endpoint being shown.
  return is_current_endpoint(v, entry.machine) && entry.agent.focused;
}

// Works on the filtered list, so a focused agent hidden by the status or workspace filter does not
// count. A collapsed section draws no rows, and nothing would feed the selection cell. The list is
// built and sorted anew on each call.
bool sidebar_has_highlighted_agent(const KorvoView& v) {
  if (v.sidebar.agents_collapsed) return false;
  return std::ranges::any_of(sidebar_agent_entries(v), [&v](const SidebarAgentEntry& e) {
    return agent_entry_highlighted(v, e);
  });
}

Element render_agents_section(KorvoView& v, const SidebarCells& cells) {
  Element section = div().flex().flex_col().gap(px(4)).pt(px(12));
  const auto& filter = v.sidebar.agents_status_filter;
  section.child(render_sidebar_section_header(
      v, SectionHeaderSpec{
             "korvo-agents-toggle", "AGENTS", v.sidebar.agents_collapsed,
             [](KorvoView& v, korvo_ui::Context& cx) {
               v.sidebar.agents_collapsed = !v.sidebar.agents_collapsed;
               cx.notify();
             },
             false,
             HeaderAction{
                 "korvo-agents-filter", style::icon_bytes("list-filter"), "Filter by status",
                 [](KorvoView& v, korvo_ui::Context& cx) {
                   // Reads the filter when the button is clicked, not when the header was built,
                   // so the menu starts from the current choice.
                   open_workspace_menu(v, cx, StatusFilterTarget{v.sidebar.agents_status_filter});
                 },
                 filter.has_value()}}));
  if (v.sidebar.agents_collapsed) return section;

  const std::vector<SidebarAgentEntry> entries = sidebar_agent_entries(v);
  if (entries.empty()) {
    const auto visible = visible_endpoints(v);
    // One visible endpoint still without its list is enough to keep the skeleton, so the empty
    // notice waits until all of them have answered. With no visible endpoint at all, any_of is
    // false and the notice shows.
    const bool loading = std::ranges::any_of(
        visible, [&v](const auto& endpoint) { return !endpoint_lists(v, endpoint).agents_loaded; });
    if (loading) {
      return std::move(section).child(
          render_sidebar_skeleton(v, "korvo-agents-skeleton", kAgentSkeleton));
    }
    // Only the status filter changes the wording; a list emptied by the workspace scope alone
    // still reads "No agents".
    return std::move(section).child(
        render_sidebar_empty(v, "korvo-agents-empty", filter ? "No matching agents" : "No agents"));
  }
  Element rows = div().flex().flex_col().gap(px(4));
  for (const auto& entry : entries) rows.child(agent_entry_row(v, entry, cells));
  return std::move(section).child(style::animated_fade("korvo-agents-rows", std::move(rows)));
}

}  // namespace korvo::gui::left_sidebar
