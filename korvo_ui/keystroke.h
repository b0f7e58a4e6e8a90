// korvo_ui/keystroke.h — modifiers, key presses and binding chords ("cmd-shift-k"), with the
// Linux reading of the Command modifier: cmd-x is Ctrl+Shift+X, cmd-shift-x is Ctrl+Shift+Alt+X,
// cmd-alt-x is Ctrl+Alt+X, so that plain Ctrl keys still reach the terminal.
//   auto chord = korvo_ui::parse_keystroke("cmd-shift-k");   // parsed once, at bind time
//   if (chord && chord->matches(press)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QKeyEvent;

namespace korvo_ui {

struct Modifiers {
  bool control = false, alt = false, shift = false, super_key = false;
  bool any() const { return control || alt || shift || super_key; }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// One key as pressed: the modifiers held, the key's name as typed ("k", "!", "enter", "up") and,
// where Shift changed it, the name it has without Shift ("1" for "!").
struct KeyPress {
  Modifiers modifiers;
  std::string key;
  std::string key_unshifted;  // empty when the same as key
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// A binding's keystroke after the Linux mapping.
struct Keystroke {
  Modifiers modifiers;
  std::string key;

  // Modifiers equal and the key equal to the press's key as typed or as typed without Shift.
  bool matches(const KeyPress& press) const;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// Parses "cmd-shift-k", "alt-up", "ctrl-g", "tab", "cmd-[" (modifiers: cmd, ctrl, alt, shift,
// super; the key last, lower case). nullopt for an empty text, an unknown modifier or a missing
// key. A single space separates multi-stroke sequences, which this layer does not have: nullopt.
std::optional<Keystroke> parse_keystroke(std::string_view chord);

// The press for a Qt key event: `qt_key` a Qt::Key value, `text` what it typed. The key without
// Shift comes from the US layout's pairs ("!" is "1").
KeyPress key_press_from_qt(int qt_key, int qt_modifiers, std::string_view text);

// The keyboard's current mapping as the X server keeps it: the keysym that a key code gives
// without modifiers in the group that `native_modifiers` (the X event's state) selects. 0 for
// no symbol; nullopt when the mapping cannot be read.
using KeyboardMapping = std::function<std::optional<std::uint32_t>(std::uint32_t native_scan_code,
                                                                   std::uint32_t native_modifiers)>;

// The press for a key event as the platform delivered it. While Shift is held the key without
// Shift is the one the mapping gives for the event's key code, so that it is right for every
// layout (Ctrl+Shift+9 types ")" on a German keyboard and "9" on a French one); where the
// mapping cannot be read, the US layout's pairs stand in.
KeyPress key_press_from_qt(const QKeyEvent& event, const KeyboardMapping& mapping);
// The same with the display's own mapping: the X server's under xcb, none elsewhere.
KeyPress key_press_from_qt(const QKeyEvent& event);
// The display's mapping (empty when the platform is not X11).
KeyboardMapping display_keyboard_mapping();

}  // namespace korvo_ui
