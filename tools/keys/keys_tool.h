// tools/keys/keys_tool.h — korvo-keys: tries the client's key handling from the command line.
// `encode` prints the payload a key press over a terminal pane sends, `map` lists the key map
// with its Linux chords, `watch` opens a window that reports each key press.
//   korvo-keys encode c --ctrl          # 01 0F 63 02 00 00
//   korvo-keys encode c --ctrl --shift  # held back
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "korvo_ui/keystroke.h"

namespace korvo::tools::keys {

struct ToolResult {
  int status = 0;   // the exit status: 0, or 2 for a usage error
  std::string out;  // standard output
  std::string err;  // standard error
};

// `encode KEY [--ctrl] [--alt] [--shift] [--super] [--text T]` (the arguments after "encode"):
// one line, the payload in upper-case hex pairs, "none" when the press has no terminal meaning,
// or "held back" for a shortcut key that the pane does not send.
ToolResult encode(std::span<const std::string_view> args);

// The key map, one binding a line in its order: number, keystroke, Linux chord, context
// ("-" for none) and action.
std::string map_listing();

// What a pane does with a press that no action took: "held back", "payload <hex>" or "none".
std::string describe_unbound_press(const korvo_ui::KeyPress& press, std::string_view typed_text);

// A binding's chord as a person presses it on Linux: "Ctrl+Shift+Alt+N", "Shift+Tab".
std::string chord_text(const korvo_ui::Keystroke& k);

}  // namespace korvo::tools::keys
