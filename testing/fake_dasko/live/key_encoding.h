// testing/fake_dasko/live/key_encoding.h — what a key event from the window becomes for a program
// that asked for no extended key reporting: the bytes xterm sends by default. Control chords of
// letters and of the keys that have a control code give that code, Alt puts ESC before, Tab,
// Enter, Backspace and Escape keep their legacy bytes whatever else is held; a chord that has no
// legacy form (Ctrl+1, a key with Super) sends nothing rather than bytes a shell reads as text.
// The cursor, editing and function keys are left to libvterm, whose forms for them are xterm's
// and follow the modes the program set (application cursor keys).
//   legacy_key_bytes({KeyCode::character('c'), kModControl})  // "\x03"
//   legacy_key_bytes({KeyCode{KeyCode::Kind::Up, 0}})       // nullopt: libvterm's
#pragma once

#include <optional>
#include <string>

#include "korvo_client/messages.h"

namespace korvo_testing::fake_dasko::live {

// The bytes of the key, "" when it sends nothing; nullopt for the keys whose bytes depend on
// the terminal's modes (cursor, Home, End, Page Up/Down, Insert, Delete, function keys and a
// plain Enter), which libvterm encodes.
std::optional<std::string> legacy_key_bytes(const korvo_client::KeyInput& input);

}  // namespace korvo_testing::fake_dasko::live
