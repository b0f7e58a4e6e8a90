// korvo_ui/action_test.cpp — chord parsing with the Linux Command mapping, binding lookup by key
// context, action dispatch along the focus path, and focus.
#include "korvo_ui/action.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtCore/Qt>

#include <string>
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
