// korvo/gui/window/root/key_routing.h — where a key press goes once no text input and no binding of
// the window took it: nowhere while the daemon's install page covers the window, the pending
// inline dialog, else the area that has the keyboard (`key_focus`), whose handler interprets it:
// the window's overlays, an open key area of the window's parts (the home page, the Settings
// page), the right sidebar's tab, the page on show, else the terminal. The terminal's handler
// sends the key to the daemon as a key event and lets the local echo predict it. UI thread.
//   attach_key_listener(view, root);  // the root render's key dispatch
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;

// The area that has the keyboard, in the order of the precedence rules; a key area's index is its
// place among the window's parts' key areas.
struct KeyFocus {
  enum class Kind : std::uint8_t {
    FolderPicker,
    Palette,
    QuickOpen,
    KeyArea,
    SideTab,
    Page,
    Terminal
  };
  Kind kind = Kind::Terminal;
  std::size_t key_area = 0;
  friend bool operator==(const KeyFocus&, const KeyFocus&) = default;
};

// What `key_focus` reads of a window.
struct KeyFocusInputs {
  bool folder_picker_open = false;
  bool palette_open = false;
  bool quick_open_open = false;
  // The first of the window's key areas that is open.
  std::optional<std::size_t> open_key_area;
  // Right sidebar: visible, holding the keyboard, on a tab that takes the keys.
  bool right_sidebar_visible = false;
  bool right_sidebar_focused = false;
  bool side_tab_holds_keys = false;
  // The page on show has keys of its own, shares the main area with the panes, and the panes
  // hold the split's focus.
  bool page_has_keys = false;
  bool page_shares_main_area = false;
  bool split_panes_focused = false;
};

// The overlays first (folder picker, palette, quick-open list), then the open key area, then the
// right sidebar's tab, then the page on show, else the terminal.
KeyFocus key_focus(const KeyFocusInputs& in);

// The inputs as the window now stands.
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
