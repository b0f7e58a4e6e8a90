// korvo/gui/browser/tab_chrome.h — the browser's own controls around the page: the address
// field's Enter and Escape, its focus, selecting and closing tabs, and forwarding copy, paste and
// select-all into the page. Each operation changes the tab list and says what the window must do
// with its address field, so that the rules run without a window. UI thread.
//   ChromeEffect e = select_tab(tabs, 2);
//   if (e.field_text) address->set_text(*e.field_text);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/web_view.h"

namespace korvo::gui::browser {

// What an operation asks of the window's address field.
struct ChromeEffect {
  std::optional<std::string> field_text = std::nullopt;  // replaces the field's text
  bool focus_address = false;  // the field takes the keyboard (`focus_address`)
  bool redraw = false;
  friend bool operator==(const ChromeEffect&, const ChromeEffect&) = default;
};

// The keys of the note composer, which has the keyboard while a pick waits for its note.
enum class ComposerKey { None, AddNote, DiscardPick };

struct AddressKeyOutcome {
  ComposerKey composer = ComposerKey::None;  // set: the key belongs to the note composer
  ChromeEffect effect = {};
  friend bool operator==(const AddressKeyOutcome&, const AddressKeyOutcome&) = default;
};

// The text the address field shows for the active tab: its reported location.
std::string shown_address(const BrowserTabs& tabs);

// Whether the note composer has the keyboard: the Browser shows, the browser's controls have the
// keyboard but the address is not being edited, and the active tab has a picked element.
bool note_composer_open(const BrowserTabs& tabs, bool sidebar_at_browser);

// The address field takes the keyboard, unless an agent holds the active tab; the page gives the
// keyboard back to the window. True when something changed.
bool focus_address(BrowserTabs& tabs);

// Makes tab `i` active; nothing when it is out of range or already active. An empty tab (no web
// view and no address waiting) focuses the address.
ChromeEffect select_tab(BrowserTabs& tabs, std::size_t i);

// The person's close box on tab `i`: closes it; when it was the active tab, the new active tab's
// address shows, and the address is focused when that tab has no web view.
ChromeEffect close_tab(BrowserTabs& tabs, std::size_t i);

// Enter and Escape of the address field, with the field's current text. Enter opens what the
// text normalises to (any scheme: the person's address is not limited to http and https).
AddressKeyOutcome address_key(BrowserTabs& tabs, std::string_view key, std::string_view field_text,
                              bool sidebar_at_browser);

// Sends `action` into the page when the Browser shows, the active tab has a web view and the
// keyboard is inside it; false otherwise, and the window's own copy or paste runs.
bool forward_edit_action(BrowserTabs& tabs, bool sidebar_at_browser, EditAction action);

}  // namespace korvo::gui::browser
