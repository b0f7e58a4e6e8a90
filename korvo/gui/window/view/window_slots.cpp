/*
 * Connects the root render and the page router to the features that draw the window. The functions
 * are thin: they pass the view and window on and hand back the feature's element, and keep no
 * state of their own, since what they read lives in KorvoView. The few decisions made here are
 * which input gets the keys, whether a popover counts as open, and whether the overview gives way
 * to a session.
 */
#include "korvo/gui/window/view/window_slots.h"

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/browser/browser_hosting.h"
#include "korvo/gui/browser/browser_view.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/right_sidebar/right_sidebar_nav.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/tasks/task_compose_view.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/palette/overlay_render.h"
#include "korvo/gui/window/panes/grid_sync.h"
#include "korvo/gui/window/panes/pane_area.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_actions.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::Window;

void sync_terminal_grid(KorvoView& view, Window& window) { sync_grid_size(view, window); }
void host_browser_views(KorvoView& view, Window& window) { host_browser_tabs(view, window); }

// The answer field keeps the keys while Mission Control is in answer mode, the task form's
// focused input while the form shows; else the root view.
korvo_ui::FocusHandle focus_area_target(KorvoView& view) {
  // The task form is asked first, so its input wins if Mission Control offers a target as well.
  // With neither, the root handle is returned, so the caller gets a handle in every case.
  if (auto compose = task_compose_focus_target(view)) return *compose;
  return mission_focus_target(view).value_or(view.focus_handle);
}
bool popover_open(const KorvoView& view) {
  const OverlayFlags& o = view.overlays;
  // The pinned menu needs both of its flags: with pinned_open true, pinned_here false and the rest
  // false, the result is false. An overlay with a new flag has to be added here, or it won't count
  // as open.
  return o.session_menu_open || (o.pinned_open && o.pinned_here) || o.palette_open ||
         o.quick_open_open || o.folder_picker_open || o.context_menu_open;
}

AgentBrand agent_brand_icon(std::string_view agent) {
  // Filled by position, so the order must match AgentBrand: the icon first, then the omp flag.
  // Both come from the same agent name.
  return {style::brand_mark(agent), style::is_pi_mark(agent)};
}
Element render_browser_badge(KorvoView& view, bool selected) {
  return render_badge(view, selected);
}
std::size_t active_forwards(const KorvoView&) { return 0; }

void run_search(KorvoView&) {}
void open_index(KorvoView&) {}
void read_session_index(KorvoView&) {}
void spawn_overview_refresh(KorvoView&) {}
void github_navigate(KorvoView&, korvo_ui::Context&, std::string) {}
void spawn_session_resume(KorvoView&, const korvo_index::model::IndexedSession&, bool) {}

Element render_right_sidebar(KorvoView& view, Window&) {
  // The listener is built from view.self, not from the view reference, because a press arrives
  // after this call has returned. It is registered for the left button only.
  return div().id("korvo-right-sidebar").on_mouse_down(
      korvo_ui::MouseButton::Left, view_click(view.self, &on_right_sidebar_press));
}
std::optional<Element> render_palette(KorvoView& view, Window& window) {
  // The optional passes through unchanged, so the caller must cope with getting no element.
  return render_keyboard_overlays(view, window);
}
Element render_pane_area(KorvoView& view, Window& window) {
  return render_terminal_area(view, window);
}
// The root is taken by reference and nothing is returned: the handlers go onto the caller's own
// element.
void attach_window_actions(KorvoView& view, Element& root) { attach_window_handlers(view, root); }
void attach_key_dispatch(KorvoView& view, Element& root) { attach_key_listener(view, root); }

// The overview draws an agent session opened from its recent sessions in place of itself.
Element render_overview_page(KorvoView& view, Window& window) {
  // Both tests matter. An open session with origin Home replaces the whole overview, composer and
  // notice included; one opened from elsewhere fails the second test, and the composer is drawn as
  // usual.
  if (view.pages.session.is_open() && view.pages.session.origin == session_view::PageOrigin::Home) {
    return session_page::render_in_window(view, window);
  }
  // The overview embeds the home page's composer, which its opening prepared.
  return div()
      .id("korvo-overview-composer")
      .flex()
      .flex_col()
      .items_center()
      .pt(korvo_ui::px(48))
      .child(render_home_prompt(view, window))
      .when(!view.pages.home.notice.empty(), [&](Element& e) {
        // Added only for a non-empty notice, so that an empty one leaves no padded gap under the
        // composer.
        e.child(div().id("korvo-home-notice").pt(korvo_ui::px(8)).child(view.pages.home.notice));
      });
}
Element render_home_composer(KorvoView& view, Window& window) {
  // The same composer as on the overview, but without that page's top padding, centring and
  // notice.
  return render_home_prompt(view, window);
}
Element render_tasks_page(KorvoView& view, Window& window) {
  return tasks_page_content(view, window);
}
Element render_mission_page(KorvoView& view, Window& window, float width) {
  // The width comes from the caller and is passed on as given, with no limit applied here.
  return mission_page_content(view, window, width);
}
Element render_automations_page(KorvoView& view, Window& window) {
  return automations_page_content(view, window);
}
Element render_chat_page(KorvoView&, Window&) { return div(); }
Element render_github_page(KorvoView&, Window&) { return div(); }
Element render_agent_session_page(KorvoView& view, Window& window) {
  // Kept in a local so that the update-check handler can be attached before the page is returned.
  // The overview draws the same session content without that handler.
  Element page = session_page::render_in_window(view, window);
  attach_check_for_updates(view, page);
  return page;
}
Element render_search_page(KorvoView&, Window&) { return div(); }
Element render_stats_page(KorvoView&, Window&) { return div(); }
Element render_process_page(KorvoView&, Window&) { return div(); }
Element render_database_page(KorvoView&, Window&) { return div(); }
Element render_settings_page(KorvoView&, Window&) { return div(); }

}  // namespace korvo::gui
