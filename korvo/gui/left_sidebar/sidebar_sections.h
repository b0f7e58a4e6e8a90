// korvo/gui/left_sidebar/sidebar_sections.h — the sections of the left sidebar below the quick
// links, in their order (TOLKA, GITHUB or REPOSITORIES, WORKSPACES, AGENTS), the rows they are made
// of, and what the rows ask of the view: which agents are listed and which one is highlighted. The
// frame (render_sidebar, sidebar_frame.h) places them; each returns none when it draws nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/left_sidebar/sidebar_chrome.h"
#include "korvo/gui/sort_orders.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_thread.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/messages.h"
#include "korvo_ui/element.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::left_sidebar {

// The AGENTS section's entries: the visible endpoints' agents, kept by the workspace scope and
// the status filter, most urgent first, then the latest status change.
std::vector<SidebarAgentEntry> sidebar_agent_entries(const KorvoView& view);
// The agent the person picked less than 4 s ago (or the clock went back); else the shown
// endpoint's agent whose pane has the focus.
bool agent_entry_highlighted(const KorvoView& view, const SidebarAgentEntry& entry);
// An expanded AGENTS section lists a highlighted agent: the current workspace or machine row
// then marks the context instead of the selection.
bool sidebar_has_highlighted_agent(const KorvoView& view);

// One row of a chat list (the TOLKA section).
struct SidebarRowSpec {
  std::string id;
  std::optional<std::string> order_key;  // a draggable row's key in `tolka_order`
  std::optional<tolka_chat::ChatThread> target;  // the conversation a click opens
  style::SvgDocument icon;
  std::string title;
  std::optional<std::string> attention;  // marks the row; shown in its tooltip
  std::uint64_t count = 0;               // 0: no pill
  std::optional<std::string> detail;     // the tooltip's second line without `attention`
  std::optional<style::Rgba> dot;
  bool indent = false;
  bool bold = false;
  bool reveal = false;  // a click opens the right sidebar's chat tab instead
};
korvo_ui::Element render_sidebar_agent_row(KorvoView& view, const SidebarRowSpec& spec,
                                           const SidebarCells& cells);
// Moves chat key `moved` to `target`'s place in the current snapshot's order, saves the order
// and redraws; nothing when they are equal or either is unknown.
void move_tolka_item(KorvoView& view, korvo_ui::Context& cx, const std::string& moved,
                     const std::string& target);

// The workspace rows of one machine group, and the fold chevron of its home row.
struct WorkspaceRowPlace {
  std::optional<std::string> host;  // the machine's label, for a remote endpoint
  std::uint32_t depth = 0;          // 0 home row or flat list, 1 child, 2 nested child
  bool fold = false;                // the group's home row: carries the fold chevron
  bool guide_below = false;         // the group's guide starts below this row
  bool more_below = false;          // another row of the group follows
};
korvo_ui::Element render_sidebar_workspace_row(KorvoView& view,
                                               const std::optional<std::string>& endpoint,
                                               const korvo_client::ShellWorkspace& workspace,
                                               const WorkspaceRowPlace& place,
                                               const SidebarCells& cells);
korvo_ui::Element render_machine_fold_toggle(KorvoView& view,
                                             const std::optional<std::string>& endpoint);

// The sections. `top_gap`: something is drawn above the section in the content column.
std::optional<korvo_ui::Element> render_tolka_section(KorvoView& view, const SidebarCells& cells,
                                                      bool top_gap);
std::optional<korvo_ui::Element> render_github_section(KorvoView& view, const SidebarCells& cells,
                                                       bool first);
korvo_ui::Element render_workspaces_section(KorvoView& view, const SidebarCells& cells,
                                            bool top_gap);
korvo_ui::Element render_agents_section(KorvoView& view, const SidebarCells& cells);

}  // namespace korvo::gui::left_sidebar
