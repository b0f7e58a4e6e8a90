/*
 * Brings the native web views in line with the window's tabs on each render. It first decides
 * whether the Browser page can be seen, then gives the active tab's waiting address to its view,
 * or has the host build one, and then goes through the tabs that have a view. The address comes
 * first so that a view built in this call is set up by the loop that follows. Corners, zoom and
 * the cursor script are compared with values remembered on the tab, while shield and visibility
 * are passed on at every call.
 */
#include "korvo/gui/browser/browser_hosting.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_ui/window.h"

namespace korvo::gui::browser {
namespace {

constexpr double kHostedZoomStep = 0.0001;  // smaller changes are not sent
// The && guard makes the script do nothing in a page that has no window.__korvo.
constexpr std::string_view kAgentCursorOn = "window.__korvo&&window.__korvo.cursor(true)";
constexpr std::string_view kAgentCursorOff = "window.__korvo&&window.__korvo.cursor(false)";

// As LayoutSpring::settle decides it, without ending the spring.
bool hosted_spring_runs(const LayoutSpring& spring, Instant now) {
  // A spring without a start is at rest. One whose start lies after now counts as running, since
  // the first comparison already fails.
  return spring.start && !(now >= *spring.start && now - *spring.start >= kLayoutSpringTime);
}

bool covered_by_overlay(const KorvoView& v) {
  const OverlayFlags& o = v.overlays;
  return o.full_grid_overlay || o.session_menu_open || o.pinned_open || o.folder_picker_open ||
         o.palette_open || o.quick_open_open || o.context_menu_open || v.open_menu != nullptr ||
         popover_open(v);
}

// The agent's pointer in the page follows the shield. A new document starts without it.
void sync_agent_cursor(browser::BrowserTab& tab, bool shield) {
  // Reading and clearing the flag in one step means that each new document is noticed once.
  const bool reloaded = tab.inspect && tab.inspect->ready.exchange(false);
  if (reloaded) tab.agent_cursor_shown = false;
  // After a reload only a raised shield needs a script: with shield true the cursor is sent again
  // although it was already shown before the reload.
  const bool act = reloaded ? shield : shield != tab.agent_cursor_shown;
  if (act) tab.view->run_script(shield ? kAgentCursorOn : kAgentCursorOff);
  tab.agent_cursor_shown = shield;
}

}  // namespace

bool browser_tab_visible(const KorvoView& v, Instant now) {
  const LayoutMotion& motion = v.layout_motion;
  if (!browser_on_show(v)) return false;
  if (hosted_spring_runs(motion.open_spring, now) || hosted_spring_runs(motion.expand_spring, now) ||
      hosted_spring_runs(motion.width_spring, now)) {
    return false;
  }
  if (motion.open_progress(now) < 1.0f) return false;
  return !covered_by_overlay(v) && !v.menu_prompt;
}

void host_browser_tabs(KorvoView& v, korvo_ui::Window& window) {
  browser::WebViewHost& host = *v.shell.ports().web_views;
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  const bool visible = browser_tab_visible(v, window.frame_time());
  const std::size_t active = tabs.active_index();

  if (visible && tabs.tabs[active].url) {
    browser::BrowserTab& tab = tabs.tabs[active];
    // The address is taken out before the build, so a build that makes no view is not tried again
    // on the next render. While the Browser is hidden the address stays on the tab.
    std::string address = *std::exchange(tab.url, std::nullopt);
    if (tab.view) {
      tab.view->load(address);
    } else {
      host.build(tab, std::move(address), window);
    }
  }

  // A style radius of 8 gives 7; a radius of 0 stays 0 instead of going to -1.
  const float radius = std::max(style::corner_radius() - 1.0f, 0.0f);
  const browser::StageSize area = *tabs.stage_size;
  for (std::size_t i = 0; i < tabs.tabs.size(); ++i) {
    browser::BrowserTab& tab = tabs.tabs[i];
    if (!tab.view) continue;
    const bool preset = tab.viewport.kind != browser::Viewport::Kind::Responsive;
    if (tab.applied_corner_radius != radius || tab.applied_preset_corners != preset) {
      host.round_corners(tab, radius, preset);
      tab.applied_corner_radius = radius;
      tab.applied_preset_corners = preset;
    }
    const double zoom = preset ? tab.viewport.fit_scale(area.width, area.height) : 1.0;
    // An area 90 wide gives 90/390 = 0.2308 for the mobile preset, which goes out as 0.25. Keeping
    // 0.25 on the tab would leave a difference of 0.0192 and send the zoom on every render.
    if (std::abs(zoom - tab.zoom) > kHostedZoomStep) {
      // The computed zoom is kept, so a preset below the engine's limit is not sent again.
      host.set_zoom(tab, std::max(zoom, kMinPageZoom));
      tab.zoom = zoom;
    }
    const bool shown = visible && i == active;
    // A held tab in the background has no shield and no agent cursor; both come back when it is
    // shown again.
    const bool shield = shown && tab.access.held;
    host.set_shield(tab, shield);
    sync_agent_cursor(tab, shield);
    tab.view->set_visible(shown);
  }

  // The zoom follows the page area, which this frame's layout may resize.
  if (tabs.active_tab().viewport.kind != browser::Viewport::Kind::Responsive &&
      area != tabs.rendered_stage) {
    window.request_frame();
  }
  // Stored after the comparison, so the next render with an unchanged area asks for no further
  // frame.
  tabs.rendered_stage = area;
}

}  // namespace korvo::gui::browser
