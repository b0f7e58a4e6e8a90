// testing/fake_dasko/live/key_encoding.cpp — xterm's default bytes for the window's key events.
#include "testing/fake_dasko/live/key_encoding.h"

#include "testing/fake_dasko/live/utf8.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::KeyCode;

constexpr char kEsc = '\x1b';

// The control code of Ctrl with `c`, as X and xterm give it: the keys from @ to ~ (letters of
// either case among them) and space by their low five bits, the digits 2 to 8 as the keys that
// share their places on a VT220 keyboard, / and ? as the last two. Nothing for the rest.
std::optional<char> control_code(char32_t c) {
  if (c >= 0x40 && c <= 0x7e) return static_cast<char>(c & 0x1f);
  switch (c) {
    case ' ':
    case '2':
      return '\0';
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      return static_cast<char>(0x1b + (c - '3'));
    case '8':
    case '?':
      return '\x7f';
    case '/':
      return '\x1f';
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> legacy_key_bytes(const korvo_client::KeyInput& input) {
  const std::uint8_t mods = input.modifiers;
  // Super belongs to the desktop: a terminal has no bytes for it.
  if (mods & korvo_client::kModSuper) return std::string();
  const bool control = mods & korvo_client::kModControl;
  const bool alt = mods & korvo_client::kModAlt;
  const bool shift = mods & korvo_client::kModShift;
  const std::string prefix = alt ? std::string(1, kEsc) : std::string();
  switch (input.code.kind) {
    case KeyCode::Kind::Char: {
      const char32_t c = input.code.value;
      if (!control) {
        char text[4];
        return prefix + std::string(text, put_utf8(text, c));
      }
      const auto code = control_code(c);
      if (!code) return std::string();
      return prefix + *code;
    }
    case KeyCode::Kind::Tab:
      return prefix + (shift ? "\x1b[Z" : "\t");
    case KeyCode::Kind::BackTab:
      return prefix + "\x1b[Z";
    case KeyCode::Kind::Backspace:
      return prefix + (control ? '\x08' : '\x7f');
    case KeyCode::Kind::Escape:
      return prefix + kEsc;
    case KeyCode::Kind::Null:
      return std::string(1, '\0');
    case KeyCode::Kind::Enter:
      // Plain Enter follows the newline mode, which libvterm keeps.
      if (!alt) return std::nullopt;
      return prefix + '\r';
    default:
      return std::nullopt;
  }
}

}  // namespace korvo_testing::fake_dasko::live
