// korvo_ui/keystroke_test.cpp — chord parsing with the Linux Command mapping, and which chords a
// press as Qt and xcb deliver it matches, on US, French and German layouts.
#include "korvo_ui/keystroke.h"

#include <gtest/gtest.h>
#include <QtCore/Qt>
#include <QtGui/QKeyEvent>

#include <cstdint>
#include <map>
#include <optional>

namespace korvo_ui {
namespace {

Modifiers mods(bool ctrl, bool alt, bool shift) { return Modifiers{ctrl, alt, shift, false}; }

TEST(Keystroke, ParsesChordsWithTheLinuxCommandMapping) {
  const struct {
    const char* chord;
    bool ok;
    Modifiers m;
    const char* key;
  } kCases[] = {
      {"cmd-x", true, mods(true, false, true), "x"},
      {"cmd-shift-x", true, mods(true, true, true), "x"},
      {"cmd-alt-x", true, mods(true, true, false), "x"},
      {"ctrl-g", true, mods(true, false, false), "g"},
      {"alt-shift-up", true, mods(false, true, true), "up"},
      {"shift-tab", true, mods(false, false, true), "tab"},
      {"cmd-[", true, mods(true, false, true), "["},
      {"cmd--", true, mods(true, false, true), "-"},
      {"cmd-shift-.", true, mods(true, true, true), "."},
      {"enter", true, mods(false, false, false), "enter"},
      {"", false, {}, ""},
      {"hyper-x", false, {}, ""},
      {"cmd-", false, {}, ""},
      {"cmd-k cmd-s", false, {}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chord);
    auto k = parse_keystroke(c.chord);
    ASSERT_EQ(k.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(k->modifiers, c.m);
    EXPECT_EQ(k->key, c.key);
  }
}

TEST(Keystroke, APressMatchesTheKeyAsTypedOrWithoutShift) {
  // Ctrl+Shift+1 arrives as "!".
  KeyPress bang = key_press_from_qt(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "!");
  EXPECT_TRUE(parse_keystroke("cmd-1")->matches(bang));
  EXPECT_FALSE(parse_keystroke("ctrl-1")->matches(bang));
  KeyPress k =
      key_press_from_qt(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, "");
  EXPECT_TRUE(parse_keystroke("cmd-shift-k")->matches(k));
  EXPECT_FALSE(parse_keystroke("cmd-k")->matches(k));
  KeyPress back = key_press_from_qt(Qt::Key_Backtab, Qt::ShiftModifier, "");
  EXPECT_TRUE(parse_keystroke("shift-tab")->matches(back));
}

// Presses as xcb delivers them: the Qt key and text come from the keysym with Shift applied, the
// native scan code is the X key code, the native modifiers the X state (Shift 1, Control 4,
// Mod1 8, Mod4 64; the group in bits 13 and 14).
struct XLayout {
  std::map<std::uint32_t, std::uint32_t> level1;  // key code to its keysym without modifiers
  KeyboardMapping mapping() const {
    return [this](std::uint32_t code, std::uint32_t) -> std::optional<std::uint32_t> {
      auto it = level1.find(code);
      return it == level1.end() ? 0u : it->second;
    };
  }
};
// Key codes 10 ("1" key), 18 ("9"), 19 ("0"), 23 (Tab), 46 (L) of the evdev keymap.
const XLayout kUs{{{10, 0x31}, {18, 0x39}, {19, 0x30}, {23, 0xff09}, {46, 0x6c}}};
const XLayout kFr{{{10, 0x26}, {18, 0xe7}, {19, 0xe0}, {23, 0xff09}, {46, 0x6c}}};
const XLayout kDe{{{10, 0x31}, {18, 0x39}, {19, 0x30}, {23, 0xff09}, {46, 0x6c}}};

TEST(Keystroke, ShiftedPressesMatchTheKeyWithoutShiftOfTheirOwnLayout) {
  constexpr auto CS = Qt::ControlModifier | Qt::ShiftModifier;
  const struct {
    const char* name;
    const XLayout* layout;
    int qt_key;
    Qt::KeyboardModifiers mods;
    std::uint32_t code, state;
    const char* text;
    const char* chord;
    bool matches;
  } kCases[] = {
      {"us ctrl+shift+1 types !", &kUs, Qt::Key_Exclam, CS, 10, 0x5, "!", "cmd-1", true},
      {"fr ctrl+shift+& key types 1", &kFr, Qt::Key_1, CS, 10, 0x5, "1", "cmd-1", true},
      {"de ctrl+shift+1 types !", &kDe, Qt::Key_Exclam, CS, 10, 0x5, "!", "cmd-1", true},
      // The US pairs would read ")" as "0": on a German keyboard it is Shift+9.
      {"de ctrl+shift+9 types )", &kDe, Qt::Key_ParenRight, CS, 18, 0x5, ")", "cmd-9", true},
      {"de ctrl+shift+9 is not cmd-0", &kDe, Qt::Key_ParenRight, CS, 18, 0x5, ")", "cmd-0", false},
      {"fr ctrl+shift+9 key types 9", &kFr, Qt::Key_9, CS, 18, 0x5, "9", "cmd-9", true},
      {"backtab is shift-tab", &kUs, Qt::Key_Backtab, Qt::ShiftModifier, 23, 0x1, "", "shift-tab",
       true},
      {"super held is no chord", &kUs, Qt::Key_Exclam, CS | Qt::MetaModifier, 10, 0x45, "!",
       "cmd-1", false},
      {"plain ctrl keeps its key", &kUs, Qt::Key_L, Qt::ControlModifier, 46, 0x4, "\x0c", "ctrl-l",
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QKeyEvent e(QEvent::KeyPress, c.qt_key, c.mods, c.code, 0, c.state, QString::fromUtf8(c.text));
    EXPECT_EQ(parse_keystroke(c.chord)->matches(key_press_from_qt(e, c.layout->mapping())),
              c.matches);
  }
  // Without a readable mapping the US pairs stand in.
  QKeyEvent bang(QEvent::KeyPress, Qt::Key_Exclam, CS, 10, 0, 0x5, "!");
  EXPECT_EQ(key_press_from_qt(bang, KeyboardMapping{}).key_unshifted, "1");
  EXPECT_EQ(key_press_from_qt(
                bang, [](std::uint32_t, std::uint32_t) { return std::optional<std::uint32_t>(); })
                .key_unshifted,
            "1");
}

}  // namespace
}  // namespace korvo_ui
