// korvo/gui/keys/key_event.h — key presses over a terminal pane as the session protocol's key
// events. The client never turns keys into terminal bytes itself: it sends the key (a code, a
// character, modifier bits) and the daemon encodes it for the program in the pane. Plain C++.
//   if (!keys::held_back(e.keystroke))
//     if (auto k = keys::key_event(e.keystroke, e.text, KeyEventKind::Press)) send(*k);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "korvo_client/messages.h"
#include "korvo_ui/keystroke.h"

namespace korvo::gui::keys {

// The key event record that a `Key` message carries: code, modifier bits, kind, state (0).
using TerminalKey = korvo_client::KeyInput;

// The key event for one key press: `press.key` is the key's lower-case name ("a", "enter",
// "f5", "space"), `typed_text` what the key typed with the current layout and modifiers (empty
// when nothing). Modifier bits: Shift 1, Control 2, Alt 4, and 8 for the Super key (the
// protocol's command bit). AltGr is not Alt. nullopt when the press has no terminal meaning
// (f0, f13, a dead-key sequence of two characters, a key with no name). No side effects.
std::optional<TerminalKey> key_event(const korvo_ui::KeyPress& press, std::string_view typed_text,
                                     korvo_client::KeyEventKind kind);

// Whether the pane holds the press back rather than sending it: with Ctrl and Shift held (the
// Linux form of the Command modifier), the keys of the application's own shortcuts ("comma",
// + , - . 0-9 = ` a b c d h m n p q s t v w), as typed or as typed without Shift, so that
// Ctrl+Shift+1 ("!") is held back like Ctrl+Shift+C. Other Ctrl+Shift keys go on to the
// terminal.
bool held_back(const korvo_ui::KeyPress& press);

// The payload of the session message that carries `key` (the bytes after the frame's length),
// from the session codec.
std::vector<std::uint8_t> key_message_payload(const TerminalKey& key);

}  // namespace korvo::gui::keys
