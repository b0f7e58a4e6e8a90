// korvo_ui/keystroke.cpp — chord parsing with the Linux Command mapping, Qt key names, and the
// key without Shift read from the X server's keyboard mapping.
#include "korvo_ui/keystroke.h"

#include <xcb/xcb.h>
#include <QtCore/Qt>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace korvo_ui {
namespace {

// Shifted punctuation of the US layout, so that Ctrl+Shift+1 (which arrives as "!") still
// matches a binding on "1".
constexpr std::string_view kShiftedPairs[][2] = {
    {"!", "1"},  {"@", "2"}, {"#", "3"},  {"$", "4"}, {"%", "5"}, {"^", "6"}, {"&", "7"},
    {"*", "8"},  {"(", "9"}, {")", "0"},  {"_", "-"}, {"+", "="}, {"{", "["}, {"}", "]"},
    {"|", "\\"}, {":", ";"}, {"\"", "'"}, {"<", ","}, {">", "."}, {"?", "/"}, {"~", "`"}};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view named_key(int k) {
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return "enter";
    case Qt::Key_Escape:
      return "escape";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return "tab";
    case Qt::Key_Backspace:
      return "backspace";
    case Qt::Key_Delete:
      return "delete";
    case Qt::Key_Insert:
      return "insert";
    case Qt::Key_Up:
      return "up";
    case Qt::Key_Down:
      return "down";
    case Qt::Key_Left:
      return "left";
    case Qt::Key_Right:
      return "right";
    case Qt::Key_Home:
      return "home";
    case Qt::Key_End:
      return "end";
    case Qt::Key_PageUp:
      return "pageup";
    case Qt::Key_PageDown:
      return "pagedown";
    case Qt::Key_Space:
      return "space";
    default:
      return {};
  }
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A keysym's key name as key_press_from_qt() spells printable keys; empty for the keysyms that
// type nothing (modifiers, dead keys, function keys), which have no form to match.
std::string name_of_keysym(std::uint32_t keysym) {
  if (keysym == 0x20) return "space";
  char32_t c = 0;
  if ((keysym > 0x20 && keysym < 0x7f) || (keysym >= 0xa0 && keysym <= 0xff)) {
    c = keysym;  // Latin-1 keysyms are their code points
  } else if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
    c = keysym - 0x01000000;  // the Unicode keysyms
    if (c >= 0xD800 && c <= 0xDFFF) return {};
  } else {
    return {};
  }
  std::string out;
  append_utf8(out, c);
  return lower(out);
}

void apply_us_pairs(KeyPress& p) {
  for (const auto& pair : kShiftedPairs) {
    if (p.key == pair[0]) p.key_unshifted = pair[1];
  }
}

// One request to the X server per shifted press: the mapping changes under the running program
// (setxkbmap, a layout switch), so a copy kept here would go stale.
std::optional<std::uint32_t> x11_keysym(xcb_connection_t* conn, std::uint32_t keycode,
                                        std::uint32_t state) {
  if (keycode < 8 || keycode > 255) return std::nullopt;
  auto cookie = xcb_get_keyboard_mapping(conn, static_cast<xcb_keycode_t>(keycode), 1);
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
      xcb_get_keyboard_mapping_reply(conn, cookie, nullptr), &std::free);
  if (!reply) return std::nullopt;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int count = xcb_get_keyboard_mapping_keysyms_length(reply.get());
  // The core mapping lists group 1 level 1, group 1 level 2, group 2 level 1, ...; the state's
  // bits 13 and 14 carry the group. Groups past the second fall back to the first.
  const int group = static_cast<int>((state >> 13) & 3);
  int index = group == 1 ? 2 : 0;
  if (index >= count || syms[index] == 0) index = 0;
  if (count == 0) return 0;
  return syms[index];
}

}  // namespace

bool Keystroke::matches(const KeyPress& press) const {
  if (modifiers != press.modifiers) return false;
  return key == press.key || (!press.key_unshifted.empty() && key == press.key_unshifted);
}

std::optional<Keystroke> parse_keystroke(std::string_view chord) {
  if (chord.empty() || chord.find(' ') != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= chord.size()) {
    size_t dash = chord.find('-', start);
    // A trailing "-" is the minus key itself ("cmd--").
    if (dash == start && dash + 1 == chord.size()) {
      parts.push_back(chord.substr(start));
      break;
    }
    if (dash == std::string_view::npos) {
      parts.push_back(chord.substr(start));
      break;
    }
    parts.push_back(chord.substr(start, dash - start));
    start = dash + 1;
  }
  if (parts.empty() || parts.back().empty()) return std::nullopt;
  bool cmd = false, ctrl = false, alt = false, shift = false, super_key = false;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string m = lower(parts[i]);
    if (m == "cmd")
      cmd = true;
    else if (m == "ctrl")
      ctrl = true;
    else if (m == "alt")
      alt = true;
    else if (m == "shift")
      shift = true;
    else if (m == "super" || m == "win")
      super_key = true;
    else
      return std::nullopt;
  }
  Keystroke k;
  k.key = lower(parts.back());
  if (cmd) {
    // Command is Ctrl+Shift; with Shift it takes Alt too (Shift is already spent); with Alt it
    // is Ctrl+Alt, which no terminal key uses.
    k.modifiers.control = true;
    if (alt) {
      k.modifiers.alt = true;
      k.modifiers.shift = shift;
    } else {
      k.modifiers.shift = true;
      k.modifiers.alt = shift;
    }
  } else {
    k.modifiers.control = ctrl;
    k.modifiers.alt = alt;
    k.modifiers.shift = shift;
  }
  if (ctrl) k.modifiers.control = true;
  k.modifiers.super_key = super_key;
  return k;
}

KeyPress key_press_from_qt(int qt_key, int qt_modifiers, std::string_view text) {
  KeyPress p;
  p.modifiers.control = (qt_modifiers & Qt::ControlModifier) != 0;
  p.modifiers.alt = (qt_modifiers & Qt::AltModifier) != 0;
  p.modifiers.shift = (qt_modifiers & Qt::ShiftModifier) != 0;
  p.modifiers.super_key = (qt_modifiers & Qt::MetaModifier) != 0;
  if (auto name = named_key(qt_key); !name.empty()) {
    p.key = name;
  } else if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F35) {
    // Formatted into a buffer: GCC 12 at -O3 warns falsely on "f" + std::to_string(...).
    char name[8];
    std::snprintf(name, sizeof name, "f%d", qt_key - Qt::Key_F1 + 1);
    p.key = name;
  } else if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) {
    p.key = std::string(1, static_cast<char>('a' + (qt_key - Qt::Key_A)));
  } else if (qt_key > 0x20 && qt_key < 0x7f) {
    p.key = std::string(1, static_cast<char>(qt_key));
  } else if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x20) {
    p.key = lower(text);
  }
  apply_us_pairs(p);
  return p;
}

KeyPress key_press_from_qt(const QKeyEvent& event, const KeyboardMapping& mapping) {
  KeyPress p = key_press_from_qt(event.key(), static_cast<int>(event.modifiers()),
                                 event.text().toStdString());
  if (mapping && p.modifiers.shift) {
    if (auto keysym = mapping(event.nativeScanCode(), event.nativeModifiers())) {
      p.key_unshifted = name_of_keysym(*keysym);
      if (p.key_unshifted == p.key) p.key_unshifted.clear();
    }
  }
  return p;
}

KeyPress key_press_from_qt(const QKeyEvent& event) {
  return key_press_from_qt(event, display_keyboard_mapping());
}

KeyboardMapping display_keyboard_mapping() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
  if (!conn) return {};
  return [conn](std::uint32_t keycode, std::uint32_t state) {
    return x11_keysym(conn, keycode, state);
  };
}

}  // namespace korvo_ui
