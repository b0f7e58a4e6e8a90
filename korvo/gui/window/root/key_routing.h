// korvo/gui/window/root/key_routing.h — where a key press goes once no text input and no binding of
// the window took it: nowhere while the daemon's install page covers the window, the pending
// inline dialog, else the area that has the keyboard (`key_focus`), whose handler interprets it.
// The terminal's handler sends the key to the daemon as a key event and lets the local echo
// predict it. UI thread.
//   attach_key_listener(view, root);  // the root render's key dispatch
#pragma once

#include <cstdint>

#include "korvo/gui/window/view/page_router.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;

// The area that has the keyboard, in the order of the precedence rules; the numbers are the
// areas' own and index the handler table.
enum class KeyFocus : std::uint8_t {
  FolderPicker = 0,
  Palette = 1,
  QuickOpen = 2,
  Home = 3,
  Settings = 4,
  Tasks = 5,
  ChangesTab = 6,
  BrowserTab = 7,
  Mission = 8,
  Automations = 9,
  Search = 10,
  Stats = 11,
  Process = 12,
  Database = 13,
  Chat = 14,
  SixthTab = 15,
  Terminal = 16,
};
inline constexpr std::size_t kKeyFocusCount = 17;

// The right sidebar's tabs that can take the keyboard: its first (Changes), Browser and the one
// after Browser; Other for the rest.
enum class RightTab : std::uint8_t { Changes, Browser, Sixth, Other };

// What `key_focus` reads of a window.
struct KeyFocusInputs {
  bool folder_picker_open = false;
  bool palette_open = false;
  bool quick_open_open = false;
  bool home_open = false;
  bool settings_open = false;
  Page shown_page = Page::Panes;  // the page the router shows
  // A work page shares the main area with the panes and the panes hold the split's focus.
  bool split_panes_focused = false;
  // Right sidebar: visible on `right_tab` and holding the keyboard.
  bool right_sidebar_visible = false;
  bool right_sidebar_focused = false;
  RightTab right_tab = RightTab::Changes;
  bool focused_pane_has_diff = false;
  bool browser_address_editing = false;
  bool browser_tab_has_web_view = false;
  bool sixth_tab_has_items = false;
};

// The overlays first (folder picker, palette, quick-open list, home, settings), then the right
// sidebar's areas, then the pages in their numbered order, else the terminal.
KeyFocus key_focus(const KeyFocusInputs& in);

// The inputs as the window now stands; what no code keeps yet reads as off.
KeyFocusInputs key_focus_inputs(const KorvoView& view);

// Puts the root's key listener on `root`: keys no input took reach on_key_down.
void attach_key_listener(KorvoView& view, korvo_ui::Element& root);

// The root's key listener: the first step that applies takes the key.
void on_key_down(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& ecx,
                 korvo_ui::Context& cx);

// The terminal's handler: Command shortcuts stay with the bindings, Escape closes the overlay
// over the grid, any other key with a terminal meaning goes to the daemon (dropped without a
// connection or with a stopped writer) after the local echo has seen it.
void send_terminal_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui
