// The home page's keys: the session over the page, the reply box, the chips, the open dropdown.

#include <utility>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::home {
namespace {

using korvo_ui::KeyDownEvent;

// The chips in the order Tab walks them; the agent list has none and counts as the first.
std::optional<DropdownKind> previous_chip(DropdownKind chip) {
  switch (chip) {
    case DropdownKind::Model:
      return DropdownKind::Workspace;
    case DropdownKind::Effort:
      return DropdownKind::Model;
    case DropdownKind::Agent:
    case DropdownKind::Workspace:
      break;
  }
  return std::nullopt;
}
std::optional<DropdownKind> next_chip(DropdownKind chip) {
  switch (chip) {
    case DropdownKind::Agent:
    case DropdownKind::Workspace:
      return DropdownKind::Model;
    case DropdownKind::Model:
      return DropdownKind::Effort;
    case DropdownKind::Effort:
      break;
  }
  return std::nullopt;
}

bool is_escape(const std::string& key) { return key == "escape" || key == "esc"; }

// Escape on the page without an open dropdown: the page closes with what it showed over it.
void leave_home(KorvoView& v, HomeNeighbours& neighbours) {
  HomeState& home = v.pages.get<HomeState>();
  home.active = false;
  home.notice.clear();
  home::close_dropdown(home);
  home.open = false;
  neighbours.leave_page();
  neighbours.close_session();
}

bool chip_key(KorvoView& v, const KeyDownEvent& e, korvo_ui::Context& cx) {
  HomeState& home = v.pages.get<HomeState>();
  const std::string& key = e.keystroke.key;
  const bool shift = e.keystroke.modifiers.shift;
  if (!home.focused) {
    if (key == "tab") {
      home.focused = shift ? DropdownKind::Effort : DropdownKind::Workspace;
    } else if (key == "enter") {
      send_home_prompt(v, cx);
    }
    return true;
  }
  if (key == "up" || key == "left" || (key == "tab" && shift)) {
    home.focused = previous_chip(*home.focused);
  } else if (key == "down" || key == "right" || key == "tab") {
    home.focused = next_chip(*home.focused);
  } else if (key == "enter" || key == "space") {
    home.open_dropdown = home.focused;
    home.query.clear();
    home::filtered_count(home);
  }
  return true;
}

bool dropdown_key(HomeState& home, const KeyDownEvent& e) {
  const std::string& key = e.keystroke.key;
  if (key == "up" || key == "down") {
    home::move_selection(home, key == "up" ? -1 : 1);
  } else if (key == "tab" || key == "enter" || is_escape(key)) {
    home::close_dropdown(home);
  } else if (key == "backspace" || key == "delete" || key == "del") {
    home::erase_query_char(home);
  } else {
    // Ctrl or Super chords are the window's, not text for the filter.
    if (e.keystroke.modifiers.control || e.keystroke.modifiers.super_key) return false;
    if (!e.text.empty()) {
      home::type_into_query(home, e.text);
    } else if (key.size() == 1) {
      home::type_into_query(home, key);
    }
  }
  return true;
}

}  // namespace


bool home_key_down(KorvoView& v, const KeyDownEvent& e, korvo_ui::Context& cx,
                   HomeNeighbours& neighbours) {
  const std::string& key = e.keystroke.key;
  const korvo_ui::Modifiers& mods = e.keystroke.modifiers;
  // 1. The session over the page takes only Escape.
  if (neighbours.session_over_page()) {
    if (!is_escape(key)) return false;
    neighbours.close_session();
    return true;
  }
  // 2. The reply box.
  if (v.pages.get<HomeState>().open && neighbours.reply_active()) {
    if (key == "tab") {
      neighbours.deactivate_reply();
      return true;
    }
    if (key == "enter") {
      if (!mods.shift) neighbours.send_reply();
      return false;
    }
    if (!is_escape(key)) return false;
    neighbours.escape_reply();
    return true;
  }
  // 3. No dropdown open.
  if (!v.pages.get<HomeState>().open_dropdown) {
    if (is_escape(key)) {
      leave_home(v, neighbours);
      return true;
    }
    // Cmd+Enter is Ctrl+Shift+Enter on Linux; the send redraws itself.
    if (key == "enter" && mods.control && mods.shift) {
      send_home_prompt(v, cx);
      return false;
    }
    return chip_key(v, e, cx);
  }
  // 4. The open dropdown.
  return dropdown_key(v.pages.get<HomeState>(), e);
}

}  // namespace korvo::gui::home
