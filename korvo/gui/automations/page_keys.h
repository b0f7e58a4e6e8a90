// korvo/gui/automations/page_keys.h — what a keystroke does on the automations page. The page's
// own state changes (closing the menu, clearing the selection) happen here; what needs the window
// (selecting, running, pausing, refreshing, closing the page) comes back as a command for it.
//   KeyCommand c = automations::page_key(page, "j", false);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/automations/page_state.h"

namespace korvo::gui::automations {

struct KeyCommand {
  enum class Kind {
    Ignored,     // not a key of the page, or nothing to do
    Redraw,      // the page's state changed here
    Select,      // select `id` (none: clear the selection)
    Run,         // run `id` now
    SetEnabled,  // pause (`enable` clear) or enable `id`
    Refresh,
    Close,  // close the page (reset, and the window's open flag)
  };
  Kind kind = Kind::Ignored;
  std::optional<std::string> id{};
  bool enable = false;
  friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// `key` by the element layer's names ("j", "down", "space", "escape"). With Control held (which
// Command includes on Linux) every key is ignored. j/k and the arrows walk the rows in list order
// and stop at the ends; with no rows they clear the selection. Escape closes the machine menu, else
// clears the selection (the detail stays for the panel gliding shut), else closes the page.
KeyCommand page_key(AutomationsPage& page, std::string_view key, bool control);

}  // namespace korvo::gui::automations
