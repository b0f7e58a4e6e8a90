/*
 * Handles the browser's address field, tab switching and keys by changing the shared BrowserTabs
 * state and returning what the caller should then do: new field text, focus, a redraw or a note
 * composer action. Two flags, chrome_focused and editing_address, tell whether keys belong to the
 * address field, to the note composer or to neither. Leaving the chrome clears both together.
 */
#include "korvo/gui/browser/tab_chrome.h"

#include "korvo/gui/browser/address.h"

namespace korvo::gui::browser {
namespace {

void leave_chrome(BrowserTabs& tabs) {
  tabs.editing_address = false;
  tabs.chrome_focused = false;
}

bool is_empty(const BrowserTab& tab) { return tab.view == nullptr && !tab.url; }

}  // namespace

std::string shown_address(const BrowserTabs& tabs) { return tabs.active_tab().location; }

// A picked element alone is not enough: the chrome must have focus without the address being
// edited, so the composer and the address field are never both taking keys.
bool note_composer_open(const BrowserTabs& tabs, bool sidebar_at_browser) {
  return sidebar_at_browser && tabs.chrome_focused && !tabs.editing_address &&
         tabs.active_tab().picked.has_value();
}

// Refused while the tab's access is held, before any flag changes. Otherwise the page's view gives
// up the keyboard, so typing does not go on reaching the page.
bool focus_address(BrowserTabs& tabs) {
  BrowserTab& tab = tabs.active_tab_mut();
  if (tab.access.held) return false;
  tabs.editing_address = true;
  tabs.chrome_focused = true;
  if (tab.view) tab.view->release_keyboard();
  return true;
}

ChromeEffect select_tab(BrowserTabs& tabs, std::size_t i) {
  // Picking the tab that is already active returns an empty effect, so an address being typed is
  // not lost.
  if (i >= tabs.tabs.size() || i == tabs.active) return {};
  tabs.active = i;
  leave_chrome(tabs);
  // Read after the switch, so the text is the new tab's location. An empty tab asks for focus in
  // the address field.
  return ChromeEffect{.field_text = shown_address(tabs),
                      .focus_address = is_empty(tabs.active_tab()),
                      .redraw = true};
}

ChromeEffect close_tab(BrowserTabs& tabs, std::size_t i) {
  // Taken before the close, which can change which tab is active. Closing a background tab leaves
  // the field and its focus alone and only redraws.
  const std::size_t was_active = tabs.active_index();
  tabs.close(i);
  ChromeEffect effect{.redraw = true};
  if (i == was_active) {
    leave_chrome(tabs);
    effect.field_text = shown_address(tabs);
    effect.focus_address = !tabs.active_has_view();
  }
  return effect;
}

AddressKeyOutcome address_key(BrowserTabs& tabs, std::string_view key, std::string_view field_text,
                              bool sidebar_at_browser) {
  // The composer comes first: while it is open, enter and escape act on the note and the address
  // code below is not reached.
  if (note_composer_open(tabs, sidebar_at_browser)) {
    if (key == "enter") return {.composer = ComposerKey::AddNote};
    if (key == "escape") return {.composer = ComposerKey::DiscardPick};
    return {};
  }
  if (key == "enter") {
    auto address = normalize_address(field_text);
    leave_chrome(tabs);
    // Text that gives no address leaves the tab's url as it was, and the field goes back to the
    // tab's location.
    if (!address) return {.effect = {.field_text = shown_address(tabs), .redraw = true}};
    tabs.active_tab_mut().url = *address;
    return {.effect = {.field_text = std::move(*address), .redraw = true}};
  }
  if (key == "escape") {
    leave_chrome(tabs);
    return {.effect = {.field_text = shown_address(tabs), .redraw = true}};
  }
  return {};
}

bool forward_edit_action(BrowserTabs& tabs, bool sidebar_at_browser, EditAction action) {
  if (!sidebar_at_browser) return false;
  const std::shared_ptr<WebView>& view = tabs.active_tab().view;
  // False tells the caller that the page did not take the action; it is passed on only when the
  // page's view has the keyboard.
  if (!view || !view->has_keyboard()) return false;
  view->edit(action);
  return true;
}

}  // namespace korvo::gui::browser
