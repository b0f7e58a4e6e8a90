// korvo/gui/keys/key_event_test.cpp — the Linux side of key events: presses as Qt delivers them
// (control characters as typed text, Shift folded into the key), the shortcut keys held back,
// and the encoded message. The key codes and byte forms are tried through korvo-keys encode.
#include "korvo/gui/keys/key_event.h"

#include <gtest/gtest.h>
#include <QtCore/Qt>

#include <string>

#include "korvo/gui/keys/keys_test_support.h"

namespace korvo::gui::keys {
namespace {

using korvo_client::KeyCode;
using korvo_client::KeyEventKind;

TEST(HeldBack, ShortcutKeysWithCtrlAndShiftAsTypedOrWithoutShift) {
  const struct {
    int key;
    int mods;
    const char* text;
    bool held;
  } kCases[] = {
      {Qt::Key_C, C | S, "\x03", true},
      {Qt::Key_Exclam, C | S, "!", true},  // Ctrl+Shift+1 on a US layout
      {Qt::Key_1, C | S, "1", true},       // and on AZERTY
      {Qt::Key_Less, C | S, "<", true},    // Ctrl+Shift+,
      {Qt::Key_Plus, C | S, "+", true},
      {Qt::Key_QuoteLeft, C | S, "`", true},
      {Qt::Key_N, C | S | A, "", true},
      {Qt::Key_T, C | S | M, "", true},
      {Qt::Key_K, C | S, "\x0b", false},
      {Qt::Key_C, C, "\x03", false},
      {Qt::Key_C, S, "C", false},
      {Qt::Key_W, C | A, "", false},  // Ctrl+Alt is not the Command chord
      {Qt::Key_F5, C | S, "", false},
      {Qt::Key_Return, C | S, "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.mods));
    EXPECT_EQ(held_back(korvo_ui::key_press_from_qt(c.key, c.mods, c.text)), c.held);
  }
  korvo_ui::KeyPress comma;
  comma.modifiers = {true, false, true, false};
  comma.key = "Comma";
  EXPECT_TRUE(held_back(comma));
}

TEST(KeyEvent, PressesAsQtDeliversThem) {
  auto event = [](int key, int mods, std::string_view text) {
    return key_event(korvo_ui::key_press_from_qt(key, mods, text), text, KeyEventKind::Press);
  };
  const struct {
    const char* name;
    int key;
    int mods;
    std::string_view text;
    std::optional<TerminalKey> expect;
  } kCases[] = {
      // X types a control character for Ctrl+letter; the key's name stands for it.
      {"ctrl-c", Qt::Key_C, C, "\x03", TerminalKey{KeyCode::character(U'c'), 2}},
      {"ctrl-2 types NUL", Qt::Key_2, C, std::string_view("\0", 1),
       TerminalKey{KeyCode::character(U'2'), 2}},
      {"shift-tab", Qt::Key_Backtab, S, "", TerminalKey{KeyCode{KeyCode::Kind::BackTab, 0}, 1}},
      // Alt+Shift and Caps Lock capitals keep Alt: Alt composes nothing on Linux.
      {"alt-shift-e", Qt::Key_E, A | S, "E", TerminalKey{KeyCode::character(U'E'), 5}},
      // AltGr is not Alt: Qt reports it without a modifier.
      {"altgr-q on de", Qt::Key_At, 0, "@", TerminalKey{KeyCode::character(U'@'), 0}},
      {"super-k", Qt::Key_K, M, "k", TerminalKey{KeyCode::character(U'k'), 8}},
      {"dead key", Qt::Key_Dead_Acute, 0, "", std::nullopt},
      {"ill-formed text", 0, 0, "\xff", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(event(c.key, c.mods, c.text), c.expect);
  }
}

TEST(KeyEvent, KindIsTheCallersAndStateIsZero) {
  korvo_ui::KeyPress p;
  p.key = "a";
  auto k = key_event(p, "a", KeyEventKind::Release);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->kind, KeyEventKind::Release);
  EXPECT_EQ(k->state, 0);
  EXPECT_EQ(key_message_payload(*k),
            (std::vector<std::uint8_t>{0x01, 0x0F, 0x61, 0x00, 0x02, 0x00}));
}

}  // namespace
}  // namespace korvo::gui::keys
