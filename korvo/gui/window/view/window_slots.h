// korvo/gui/window/view/window_slots.h — the places in a main window that the regions and pages of
// other parts of the program fill: the sidebar, the tab bar, the pane area, the right sidebar,
// the palette, the window's action handlers, and the content of each page. Each is one function
// the root render and the page router call in their order; until its own code comes it draws
// nothing, so a region arrives by replacing exactly one body here.
//   root.child(render_sidebar(view, window));
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/style/svg_document.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo_index::model {
struct IndexedSession;
}

namespace korvo::gui {

class KorvoView;

// Upkeep the root render runs before it builds the tree, in its order.
void sync_terminal_grid(KorvoView& view, korvo_ui::Window& window);
void refresh_home_choices(KorvoView& view);
void host_browser_views(KorvoView& view, korvo_ui::Window& window);

// Where the keys go when no prompt is pending: the input of the page or panel that has the
// focus area (the Markdown notes bar's first), else the root's own handle.
korvo_ui::FocusHandle focus_area_target(KorvoView& view);
// The session menu, the pinned-workspaces menu (while it lists a workspace of this endpoint),
// the palette, quick open, the workspace picker or a popover menu is open: the header strip then
// leaves the window where it is.
bool popover_open(const KorvoView& view);

// What the tab bar shows of other parts: an agent's brand mark (with whether it is the omp mark,
// which sits on a black tile), the browser's badge, the number of active port forwards; and what
// it asks of them: the browser's address field.
struct AgentBrand {
  style::SvgDocument icon;
  bool omp = false;
};
AgentBrand agent_brand_icon(std::string_view agent);
korvo_ui::Element render_browser_badge(KorvoView& view, bool selected);
std::size_t active_forwards(const KorvoView& view);

// What the left sidebar asks of other parts: the transcript index's update (index_upkeep.cpp),
// the search page's search, the statistics' reload from the index, the overview's recent sessions
// from the index and its refresh, and a repository on the GitHub page.
void spawn_index_update(KorvoView& view);
void run_search(KorvoView& view);
void open_index(KorvoView& view);
void read_session_index(KorvoView& view);
void spawn_overview_refresh(KorvoView& view);
// The GitHub page shows repository `full_name` (its navigation reset to that one place) and
// reloads.
void github_navigate(KorvoView& view, korvo_ui::Context& cx, std::string full_name);
// What the agent session page asks of the session search: continue `session` in its folder, or
// with `fork` start a new session from its history.
void spawn_session_resume(KorvoView& view, const korvo_index::model::IndexedSession& session,
                          bool fork);

// Regions of the root, in painting order.
korvo_ui::Element render_sidebar(KorvoView& view, korvo_ui::Window& window);
// Between the left sidebar's and the right sidebar's edges (`left_inset`, `right_inset`).
korvo_ui::Element render_tab_bar(KorvoView& view, korvo_ui::Window& window, float left_inset,
                                 float right_inset);
// Only while the right sidebar is open, opening or closing.
korvo_ui::Element render_right_sidebar(KorvoView& view, korvo_ui::Window& window);
std::optional<korvo_ui::Element> render_palette(KorvoView& view, korvo_ui::Window& window);
// The terminal panes of the current tab: "korvo-pane-area", filling what the router gives it.
korvo_ui::Element render_pane_area(KorvoView& view, korvo_ui::Window& window);
// The window's action handlers, on the root.
void attach_window_actions(KorvoView& view, korvo_ui::Element& root);
// The view's key dispatcher, on the root: keys that no input took.
void attach_key_dispatch(KorvoView& view, korvo_ui::Element& root);

// Page content, without the page frame.
korvo_ui::Element render_overview_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_home_composer(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_tasks_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_mission_page(KorvoView& view, korvo_ui::Window& window, float width);
korvo_ui::Element render_automations_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_chat_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_github_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_agent_session_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_search_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_stats_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_process_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_database_page(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_settings_page(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui
