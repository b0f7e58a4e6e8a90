/*
 * Defines the window's slots in their smallest form, so that the window can be drawn without its
 * sidebars, pages or palette. The functions that return nothing leave the view and the element
 * untouched, and the renderers return empty elements. Only the pane area looks at the view's
 * state.
 */
#include "korvo/gui/window/window_slots.h"

#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/pane_placeholder.h"

namespace korvo::gui {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::Window;

void sync_terminal_grid(KorvoView&, Window&) {}
void refresh_home_choices(KorvoView&) {}
void host_browser_views(KorvoView&, Window&) {}

// The view's own handle, so focus goes to the view as a whole.
korvo_ui::FocusHandle focus_area_target(KorvoView& view) { return view.focus_handle; }
bool popover_open(const KorvoView&) { return false; }

Element render_sidebar(KorvoView&, Window&) { return div().id("korvo-sidebar"); }
Element render_tab_bar(KorvoView&, Window&) { return div().id("korvo-tab-bar"); }
Element render_right_sidebar(KorvoView&, Window&) { return div().id("korvo-right-sidebar"); }
// An empty optional means no palette element at all, unlike the renderers that return an empty
// one.
std::optional<Element> render_palette(KorvoView&, Window&) { return std::nullopt; }
Element render_pane_area(KorvoView& view, Window&) {
  Element area = div().id("korvo-pane-area").size_full();
  // `screen` is an optional and must be tested before its frame is read. A screen without a frame
  // also shows the placeholder.
  if (!view.screen || !view.screen->frame) area.child(render_pane_placeholder(view));
  return area;
}
void attach_window_actions(KorvoView&, Element&) {}
void attach_key_dispatch(KorvoView&, Element&) {}

// The pages are plain containers without an id, and the arguments are ignored.
Element render_overview_page(KorvoView&, Window&) { return div(); }
Element render_home_composer(KorvoView&, Window&) { return div(); }
Element render_tasks_page(KorvoView&, Window&) { return div(); }
Element render_mission_page(KorvoView&, Window&, float) { return div(); }
Element render_automations_page(KorvoView&, Window&) { return div(); }
Element render_chat_page(KorvoView&, Window&) { return div(); }
Element render_github_page(KorvoView&, Window&) { return div(); }
Element render_agent_session_page(KorvoView&, Window&) { return div(); }
Element render_search_page(KorvoView&, Window&) { return div(); }
Element render_stats_page(KorvoView&, Window&) { return div(); }
Element render_process_page(KorvoView&, Window&) { return div(); }
Element render_database_page(KorvoView&, Window&) { return div(); }
Element render_settings_page(KorvoView&, Window&) { return div(); }

}  // namespace korvo::gui
