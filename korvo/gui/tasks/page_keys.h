// korvo/gui/tasks/page_keys.h — what a keystroke does on the tasks page in list mode. The page's
// own state changes (the pending delete, the selection, the compose form's closing) happen here;
// opening the compose form and leaving the page come back as a command for the window.
//   KeyCommand c = tasks::page_key(page, visible_ids, "j", false, false);
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/tasks/page_state.h"

namespace korvo::gui::tasks {

struct KeyCommand {
  enum class Kind {
    Ignored,  // not a key of the page, or nothing to do
    Redraw,   // the page's state changed here
    Compose,  // open the compose form
    Leave,    // reset the work pages, which leaves the page
  };
  Kind kind = Kind::Ignored;
  friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// `key` by the element layer's names ("j", "down", "escape"); `ids` are the rows in display
// order without those of collapsed groups. With Control held (which Command includes on Linux)
// every key is ignored. While the compose form is open only Escape (which closes it) is the
// page's. j/Down and k/Up step the selection without wrapping (no selection: Down takes the first
// row, Up the last); in board mode the board's own keys replace them. n and c open the form.
// Escape clears the pending delete, else the selection, else leaves the page.
KeyCommand page_key(TasksPageState& page, std::span<const std::string> ids, std::string_view key,
                    bool control, bool board);

}  // namespace korvo::gui::tasks
