// korvo_ui/action_test.cpp — binding lookup by key context, action values and their registry,
// action dispatch along the focus path, and focus. Chord parsing: keystroke_test.cpp.
#include "korvo_ui/action.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtCore/Qt>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace korvo_ui {
namespace {

// Checks the keymap and registry directly, then follows key presses through a test window: the
// keymap picks one binding from the focus context, its action goes to element handlers, then to
// the app's global ones, and a press left untaken reaches the key listeners. Action types here are
// told apart by action_id, so empty structs are enough. The window tests share a fixture whose
// handlers write to one log, which shows both who ran and in what order.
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
  // The three rejected calls must leave nothing behind; only the fourth is stored.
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
    // ASSERT leaves the test on a mismatch, so the dereferences below never touch an empty
    // optional.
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
  // Both bindings fit this press: "=" as typed and "0" without Shift. Back was added last, so
  // order alone would pick it.
  KeyPress p{Modifiers{true, false, true, false}, "=", "0"};
  ASSERT_NE(k.match(p, {}), nullptr);
  EXPECT_EQ(k.match(p, {})->action, action_id<OpenPalette>());
  p.key = ")";  // Ctrl+Shift+0 on a US keyboard
  EXPECT_EQ(k.match(p, {})->action, action_id<Back>());
}

// Having == makes AnyAction::of store a comparison, so two separately built Jump{3} are equal.
struct Jump {
  static constexpr std::string_view kName = "Jump";
  int line = 0;
  friend bool operator==(const Jump&, const Jump&) = default;
};
// Without == no comparison is stored, and only copies that share one value pointer are equal.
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
  // Static like the nodes: registered records are never unlinked, and each record's name is a view
  // into these strings.
  static std::array<std::string, 64> names;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    names[i] = "RegistryTest" + std::to_string(i);
    nodes[i].record = ActionRecord{names[i], action_id<Jump>(), &build_jump, "A jump."};
  }
  std::vector<std::thread> threads;
  // Thread t starts at node t * 16 and wraps at 64, so thread 3 begins at 48 and gets to node 0
  // after 16 steps.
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
  // A lost registration would make this less than 64, a node linked twice more.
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
    // Same chord as the Editor binding and added later. With path {"Editor"} that one matches at
    // depth 0 and beats the -1 of this empty predicate; elsewhere only this one holds.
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
    // Runs in the constructor body because the render callback uses the handles and log, which are
    // declared after t and initialised by now.
    t.draw();
  }
  TestWindow t;
  FocusHandle editor_focus, sidebar_focus;
  std::vector<std::string> log;
  // Read when the handler runs, so a test can set it without rebuilding the tree.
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
  // With no focus there is no Editor context, so "!Editor" holds and the global Back handler takes
  // the key before the listener.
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
  // No "palette" here: one binding is chosen before dispatch, and declining its action does not
  // try the next binding on the chord.
  EXPECT_EQ(log, (std::vector<std::string>{"delete", "key k"}));
}

TEST_F(ActionFixture, ClickFocusesTheTrackedElementAndTheChainWraps) {
  t.click("sidebar");
  EXPECT_TRUE(sidebar_focus.is_focused(t.window()));
  // The sidebar is the last of the two tracked elements, so next wraps to the first.
  t.window().focus_next();
  EXPECT_TRUE(editor_focus.is_focused(t.window()));
  t.draw();
  EXPECT_EQ(t.window().context_path(), (std::vector<std::string_view>{"Editor"}));
  t.window().focus_prev();
  EXPECT_TRUE(sidebar_focus.is_focused(t.window()));
}

}  // namespace
}  // namespace korvo_ui
