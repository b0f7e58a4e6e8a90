// korvo/gui/text_input/text_input_keys.h — the field's key table. A press is first read the way
// the table is written, with a Command modifier for the editing chords, from the Linux chords:
//   Ctrl+A/C/X/V/Z, Ctrl+Shift+Z       Command+A/C/X/V/Z, Command+Shift+Z (also with Shift held)
//   Ctrl or Alt + Left/Right           Alt+Left/Right (by word)
//   Ctrl or Alt + Backspace/Delete     Alt+Backspace/Delete (by word)
//   Ctrl+Home/End                      Command+Up/Down (text start, end)
//   Ctrl+Shift+Backspace/Delete        Command+Backspace/Delete
//   Home/End                           Home/End (line start, end)
// Ctrl with any other key is Command with it, so the window's Ctrl+Shift chords reach the table
// and, when it leaves them, go on to the window's bindings; Ctrl with Up, Down, the page keys,
// Enter, Tab or Escape is Control, which the table leaves alone. Super is Control as well.
//   auto key = table_key(press);   // {key "left", alt, shift} for Ctrl+Shift+Left
#pragma once

#include "korvo_ui/keystroke.h"

#include <string>

namespace korvo::gui::text_input {

// The field treats a press as `key` with these modifiers; `command` is the editing modifier.
struct TableKey {
  std::string key;
  bool command = false, control = false, alt = false, shift = false;
  friend bool operator==(const TableKey&, const TableKey&) = default;
};

TableKey table_key(const korvo_ui::KeyPress& press);

}  // namespace korvo::gui::text_input
