// korvo_ui/action_test.cpp — chord parsing with the Linux Command mapping, binding lookup by key
// context, action dispatch along the focus path, and focus.
#include "korvo_ui/action.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtCore/Qt>
#include <QtGui/QKeyEvent>
#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>
#include <thread>
#include <vector>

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

struct DeleteLine {
  static constexpr std::string_view kName = "editor::DeleteLine";
};
struct OpenPalette {
  static constexpr std::string_view kName = "OpenPalette";
};
struct Back {
  static constexpr std::string_view kName = "Back";
};

TEST(Keymap, RejectsBadChordsAndPredicates) {
  Keymap k;
  EXPECT_FALSE(k.bind<DeleteLine>("cmd-k cmd-s"));
  EXPECT_FALSE(k.bind<DeleteLine>("cmd-k", "!"));
  EXPECT_FALSE(k.bind<DeleteLine>("cmd-k", "A > B"));
  EXPECT_TRUE(k.bind<DeleteLine>("cmd-k", "!MdEditor"));
  EXPECT_EQ(k.bindings().size(), 1u);
}

TEST(Keymap, ParsesContextPredicates) {
  const struct {
    const char* text;
    bool ok;
    const char* name;
    bool negated;
  } kCases[] = {{"", true, "", false},           {"Input", true, "Input", false},
                {"!Input", true, "Input", true}, {"!", false, "", false},
                {"A && B", false, "", false},    {"!!A", false, "", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto p = parse_context_predicate(c.text);
    ASSERT_EQ(p.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(p->name, c.name);
    EXPECT_EQ(p->negated, c.negated);
  }
}

TEST(Keymap, TheKeyAsTypedWinsOverTheKeyWithoutShift) {
  // On a German keyboard Ctrl+Shift+0 types "=": that is cmd-=, not cmd-0, whatever the order.
  Keymap k;
  k.bind<OpenPalette>("cmd-=");
  k.bind<Back>("cmd-0");
  KeyPress p{Modifiers{true, false, true, false}, "=", "0"};
  ASSERT_NE(k.match(p, {}), nullptr);
  EXPECT_EQ(k.match(p, {})->action, action_id<OpenPalette>());
  p.key = ")";  // Ctrl+Shift+0 on a US keyboard
  EXPECT_EQ(k.match(p, {})->action, action_id<Back>());
}

struct Jump {
  static constexpr std::string_view kName = "Jump";
  int line = 0;
  friend bool operator==(const Jump&, const Jump&) = default;
};
struct Opaque {
  static constexpr std::string_view kName = "Opaque";
};

TEST(AnyAction, EqualityIsTheTypesAndTheValues) {
  EXPECT_EQ(AnyAction::of(Jump{3}), AnyAction::of(Jump{3}));
  EXPECT_FALSE(AnyAction::of(Jump{3}) == AnyAction::of(Jump{4}));
  EXPECT_FALSE(AnyAction::of(Back{}) == AnyAction::of(OpenPalette{}));
  AnyAction o = AnyAction::of(Opaque{});
  AnyAction copy = o;
  EXPECT_EQ(o, copy);
  EXPECT_FALSE(o == AnyAction::of(Opaque{}));
}

AnyAction build_jump(const nlohmann::ordered_json& v) {
  return AnyAction::of(Jump{v.is_number_integer() ? v.get<int>() : 0});
}

TEST(ActionRegistry, RegistrationsFromManyThreadsAreAllKept) {
  // Names unique to this test, so that other registrations in the program do not interfere.
  static std::array<ActionRegistration, 64> nodes;
  static std::array<std::string, 64> names;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    names[i] = "RegistryTest" + std::to_string(i);
    nodes[i].record = ActionRecord{names[i], action_id<Jump>(), &build_jump, "A jump."};
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // Every thread tries every node: each is linked once.
      for (std::size_t i = 0; i < nodes.size(); ++i) register_action(nodes[(i + t * 16) % 64]);
    });
  }
  for (auto& th : threads) th.join();
  std::size_t found = 0;
  for (const ActionRecord* r : registered_actions()) {
    if (std::string_view(r->name).starts_with("RegistryTest")) ++found;
  }
  EXPECT_EQ(found, nodes.size());
  ASSERT_NE(find_action("RegistryTest7"), nullptr);
  EXPECT_EQ(find_action("RegistryTest7")->documentation, "A jump.");
  EXPECT_EQ(build_action("RegistryTest7", 12), AnyAction::of(Jump{12}));
  EXPECT_EQ(find_action("NotRegistered"), nullptr);
  EXPECT_FALSE(build_action("NotRegistered", nullptr).has_value());
}

class ActionFixture : public ::testing::Test {
 protected:
  ActionFixture() : t(QSizeF(300, 200)) {
    t.app().keymap().bind<DeleteLine>("cmd-shift-k", "Editor");
    t.app().keymap().bind<OpenPalette>("cmd-shift-k");
    t.app().keymap().bind<Back>("cmd-[", "!Editor");
    t.app().on_action<OpenPalette>(
        [this](const OpenPalette&, Window&) { log.push_back("palette"); });
    t.app().on_action<Back>([this](const Back&, Window&) { log.push_back("back"); });
    t.set_root_render([this](Window&) {
      return div()
          .size_full()
          .on_key_down([this](const KeyDownEvent& e, EventContext&) {
            log.push_back("key " + e.keystroke.key);
          })
          .child(div()
                     .id("editor")
                     .key_context("Editor")
                     .h(px(50))
                     .on_action<DeleteLine>([this](const DeleteLine&, EventContext& cx) {
                       log.push_back("delete");
                       if (decline) cx.propagate();
                     })
                     .child(div().id("field").track_focus(editor_focus).h(px(20))))
          .child(div().id("sidebar").track_focus(sidebar_focus).h(px(50)));
    });
    t.draw();
  }
  TestWindow t;
  FocusHandle editor_focus, sidebar_focus;
  std::vector<std::string> log;
  bool decline = false;
};

TEST_F(ActionFixture, ContextBindingFiresOnlyWithFocusInsideTheContext) {
  editor_focus.focus(t.window());
  t.draw();
  EXPECT_TRUE(t.key("cmd-shift-k"));
  sidebar_focus.focus(t.window());
  t.draw();
  EXPECT_TRUE(t.key("cmd-shift-k"));
  EXPECT_EQ(log, (std::vector<std::string>{"delete", "palette"}));
}

TEST_F(ActionFixture, NegatedContextHoldsOutsideIt) {
  editor_focus.focus(t.window());
  t.draw();
  t.key("cmd-[");  // no binding holds: the key goes to the key listeners
  t.window().blur();
  t.draw();
  t.key("cmd-[");
  EXPECT_EQ(log, (std::vector<std::string>{"key [", "back"}));
}

TEST_F(ActionFixture, DeclinedActionGoesOnToTheKeyListeners) {
  decline = true;
  editor_focus.focus(t.window());
  t.draw();
  t.key("cmd-shift-k");
  EXPECT_EQ(log, (std::vector<std::string>{"delete", "key k"}));
}

TEST_F(ActionFixture, ClickFocusesTheTrackedElementAndTheChainWraps) {
  t.click("sidebar");
  EXPECT_TRUE(sidebar_focus.is_focused(t.window()));
  t.window().focus_next();
  EXPECT_TRUE(editor_focus.is_focused(t.window()));
  t.draw();
  EXPECT_EQ(t.window().context_path(), (std::vector<std::string_view>{"Editor"}));
  t.window().focus_prev();
  EXPECT_TRUE(sidebar_focus.is_focused(t.window()));
}

}  // namespace
}  // namespace korvo_ui
