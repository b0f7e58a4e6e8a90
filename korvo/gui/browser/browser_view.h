// korvo/gui/browser/browser_view.h — the Browser's whole body in the right sidebar: an agent's
// waiting ask, the tab strip, the toolbar with the address field, the notes area and the page
// area. The view keeps nothing between renders; every control calls a window operation. The
// right sidebar's render calls render_browser while its Browser tab is selected. UI thread.
//   body.child(render_browser(view, window));
#pragma once

#include <cstddef>
#include <string>

#include "korvo/gui/browser/tab_strip.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::browser {

struct Viewport;

korvo_ui::Element render_browser(KorvoView& view, korvo_ui::Window& window);
// The active tab's page area; the page is placed in it only when `with_page` (the page may show).
korvo_ui::Element render_browser_stage(KorvoView& view, bool with_page);

// One tab of the strip, and the strip with its new-tab control
// (korvo/gui/browser/browser_strip.cpp).
korvo_ui::Element render_strip_tab(KorvoView& view, const browser::TabStripEntry& entry);
korvo_ui::Element render_browser_strip(KorvoView& view);
// The Browser's globe for tab headers: `accent` while an agent works in one of its tabs.
korvo_ui::Element render_badge(const KorvoView& view, bool selected);

void browser_new_tab(KorvoView& view, korvo_ui::Context& cx);
// The Browser buttons of tab headers: hides a sidebar showing the Browser, else shows it there.
void toggle_browser_sidebar(KorvoView& view, korvo_ui::Context& cx);
void browser_reload(KorvoView& view);
// The toolbar's More menu for the active tab: its notes' count and whether they show, its
// viewport preset and page area, and "Open in {}" with the default browser's name once the
// web-view host knows it.
void browser_open_more_menu(KorvoView& view, korvo_ui::Context& cx);
// Tab `tab`'s page takes `viewport` (the More menu's presets, `korvo ctl browser viewport`).
void browser_set_viewport(KorvoView& view, korvo_ui::Context& cx, std::size_t tab,
                          const browser::Viewport& viewport);
// The active tab's notes area shows, or no longer does.
void browser_toggle_notes(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::browser
