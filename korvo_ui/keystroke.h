// korvo_ui/keystroke.h — modifiers, key presses and binding chords ("cmd-shift-k"), with the
// Linux reading of the Command modifier: cmd-x is Ctrl+Shift+X, cmd-shift-x is Ctrl+Shift+Alt+X,
// cmd-alt-x is Ctrl+Alt+X, so that plain Ctrl keys still reach the terminal.
//   auto chord = korvo_ui::parse_keystroke("cmd-shift-k");   // parsed once, at bind time
//   if (chord && chord->matches(press)) ...
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// The press for a Qt key event: `qt_key` a Qt::Key value, `text` what it typed.
KeyPress key_press_from_qt(int qt_key, int qt_modifiers, std::string_view text);

}  // namespace korvo_ui
