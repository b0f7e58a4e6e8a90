// korvo/gui/browser/browser_chrome.h — the window's side of the browser's own controls: the
// address field's Enter and Escape, its focus, selecting and closing tabs, running a script in
// the active page, and copy, paste and select-all forwarded into the page. Each applies the
// browser model's rule (korvo/gui/browser/tab_chrome.h) to the window's state and its address
// field. UI thread.
//   if (!browser_forward_edit_action(view, browser::EditAction::Copy)) copy_selection(view);
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "korvo/gui/browser/viewport.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::browser {

// The right sidebar shows, at its Browser tab.
bool browser_on_show(const KorvoView& view);

// Enter and Escape of the address field (`key` as the key's name); other keys do nothing.
void browser_address_key(KorvoView& view, std::string_view key, korvo_ui::Context& cx);
// True when the action went into the page; the caller's own copy or paste runs otherwise.
bool browser_forward_edit_action(KorvoView& view, browser::EditAction action);
// The address field is edited and, while the sidebar shows the Browser, takes the typed keys.
void browser_focus_address(KorvoView& view, korvo_ui::Context& cx);
// Where the window keeps its focus while the address is edited on a sidebar that has the
// keyboard: the field (none otherwise).
std::optional<korvo_ui::FocusHandle> browser_focus_target(const KorvoView& view);
// The address field shows the active tab's location.
void browser_show_address(KorvoView& view);
void browser_select_tab(KorvoView& view, std::size_t index, korvo_ui::Context& cx);
void browser_close_tab(KorvoView& view, std::size_t index, korvo_ui::Context& cx);
// Runs `script` in the active page without waiting; nothing without a web view.
void browser_run_script(KorvoView& view, std::string_view script);

// The new-tab control (browser_actions.cpp): a tab, unless the strip is full, and the focused
// address field.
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
