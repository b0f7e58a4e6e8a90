// korvo/gui/browser/browser_view.h — the Browser's whole body in the right sidebar: an agent's
// waiting ask, the tab strip, the toolbar with the address field, the notes area and the page
// area. The renders keep nothing between frames and read only their inputs
// (browser_view_inputs.h); every control hands back a command. The window half draws it while the
// sidebar's Browser tab is selected (browser_window.cpp). UI thread.
//   body.child(render_browser(in));
#pragma once

#include "korvo/gui/browser/browser_view_inputs.h"
#include "korvo/gui/browser/tab_strip.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::browser {

korvo_ui::Element render_browser(const BrowserInputs& in);
// The active tab's page area; the page is placed in it only when `in.page_shown`.
korvo_ui::Element render_browser_stage(const BrowserInputs& in);

// One tab of the strip, and the strip with its new-tab control
// (korvo/gui/browser/browser_strip.cpp).
korvo_ui::Element render_strip_tab(const BrowserInputs& in, const browser::TabStripEntry& entry);
korvo_ui::Element render_browser_strip(const BrowserInputs& in);
// The Browser's globe for tab headers: `accent` while an agent works in one of its tabs.
korvo_ui::Element render_badge(const style::Theme& theme, bool agent_at_work, bool selected);

}  // namespace korvo::gui::browser
