/*
 * Drives the form helpers through two test doubles and checks the focus, the recorded calls and
 * the notification counts they leave behind. The panel double holds real text inputs created in
 * the test window's app, so keys move real focus, while its chat operations just append a line to
 * a log. The machine double counts submits, closes and notifications. In the key tests the window
 * comes first, then the double, and focus is read back from that same window after the presses.
 * The remaining tests give the text, prefix, run and history helpers small values whose results
 * can be worked out by hand.
 */
#include "korvo/gui/text_input/form_glue.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

using korvo_ui::Entity;
using korvo_ui::KeyPress;

// Needs a live app, so a test makes its TestWindow before any field.
Entity<TextInput> field(korvo_ui::App& app, std::string_view text = "") {
  return Entity<TextInput>::create(app, text, std::string(), FieldFont{}, false,
                                   korvo_ui::TextStyle{}, 12.0f);
}

// Sets just the key name and Shift, the parts of a press that the two key handlers read.
KeyPress press(std::string key, bool shift = false) {
  KeyPress p;
  p.key = std::move(key);
  p.modifiers.shift = shift;
  return p;
}

// The contacts panel as the chat will implement it, recording what the forms asked of the chat.
class Panel final : public ContactsForm {
 public:
  // The initialisers follow the member order of State: the four inputs, then renaming, outcome,
  // notice, members and focus, all of which start empty.
  explicit Panel(korvo_ui::App& app)
      : state_{{field(app), field(app), field(app), field(app)}, {}, {}, {}, {}, {}} {}
  State& state() override { return state_; }
  std::optional<std::string> submit_tolka_input(const std::string& address,
                                                const std::string& name) override {
    // The log line joins the arguments with spaces, so one string comparison checks the operation,
    // its arguments and their order.
    calls.push_back("add " + address + " " + name);
    return "added";
  }
  void rename_contact(const std::string& id, const std::string& name) override {
    calls.push_back("rename " + id + " " + name);
  }
  std::optional<std::string> create_channel(const std::string& name,
                                            const std::vector<std::string>& members) override {
    std::string c = "channel " + name;
    for (const auto& m : members) c += " " + m;
    calls.push_back(c);
    // Returns no result, unlike the add above, so a test can tell that a channel submit overwrites
    // an earlier outcome with nothing.
    return std::nullopt;
  }
  void remove_contact_now(const std::string& id) override { calls.push_back("remove now " + id); }
  void remove_contact(const std::string& id) override { calls.push_back("remove " + id); }
  void notify() override { ++notified; }

  // Finds the focused input by its own loop instead of the helper under test. The panel's own
  // focus is not among the inputs and gives nullopt.
  std::optional<std::size_t> focused(const korvo_ui::Window& w) {
    for (std::size_t i = 0; i < 4; ++i)
      if (state_.inputs[i]->focus.is_focused(w)) return i;
    return std::nullopt;
  }

  State state_;
  std::vector<std::string> calls;
  int notified = 0;
};

TEST(PanelKey, TabCyclesAddressNameChannelAndWraps) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  Panel p(t.app());
  auto& w = t.window();
  std::vector<std::size_t> seen;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(panel_key(p, w, press("tab")));
    // The dereference relies on Tab having focused an input, which it does even from no focus at
    // all.
    seen.push_back(*p.focused(w));
  }
  // Starting with no focus, the first Tab lands on 0, and the fourth wraps from 3 back to 0. Input
  // 2 is absent because no rename is pending.
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 3, 0}));
  EXPECT_TRUE(panel_key(p, w, press("tab", /*shift=*/true)));
  EXPECT_EQ(p.focused(w), 3u);  // backwards from the first wraps to the last
  // Four Tabs and one Shift+Tab, with one notification for each handled key.
  EXPECT_EQ(p.notified, 5);
}

TEST(PanelKey, PendingRenameComesFirstInTheOrder) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  Panel p(t.app());
  auto& w = t.window();
  p.state_.renaming = "c1";
  std::vector<std::size_t> seen;
  for (int i = 0; i < 5; ++i) {
    panel_key(p, w, press("tab"));
    seen.push_back(*p.focused(w));
  }
  // The pending rename puts 2 in front, and the fifth Tab wraps back to it. Tabbing away from the
  // rename input does not cancel the rename.
  EXPECT_EQ(seen, (std::vector<std::size_t>{2, 0, 1, 3, 2}));
}

TEST(PanelKey, EscapeCancelsTheRenameThenPassesTheKeyOn) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  Panel p(t.app());
  auto& w = t.window();
  p.state_.renaming = "c1";
  // The focus must be on the rename input: Escape drops the pending id only from there.
  p.state_.inputs[2]->focus.focus(w);
  EXPECT_TRUE(panel_key(p, w, press("escape")));
  EXPECT_FALSE(p.state_.renaming);
  EXPECT_TRUE(p.state_.focus.is_focused(w));
  // Nothing of the panel's inputs has focus now: the parent views get the second Escape.
  EXPECT_FALSE(panel_key(p, w, press("escape")));
  // Only the first Escape notified; the one passed on returned before the notify.
  EXPECT_EQ(p.notified, 1);
}

TEST(PanelKey, EscapeInAnotherInputKeepsTheRename) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  Panel p(t.app());
  auto& w = t.window();
  p.state_.renaming = "c1";
  p.state_.inputs[0]->focus.focus(w);
  EXPECT_TRUE(panel_key(p, w, press("escape")));
  // Escape from the address input gives the focus to the panel but leaves the pending id, so the
  // rename can still be finished.
  EXPECT_EQ(p.state_.renaming, "c1");
  EXPECT_TRUE(p.state_.focus.is_focused(w));
}

TEST(PanelKey, EnterSubmitsTheFocusedInputsForm) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  Panel p(t.app());
  auto& w = t.window();
  auto& s = p.state_;
  // Goes through an entity update because set_text takes the Context that update supplies.
  auto set = [&](std::size_t i, std::string_view text) {
    s.inputs[i].update([&](TextInput& f, korvo_ui::Context& cx) { f.set_text(text, cx); });
  };
  set(0, "k7x2");
  set(1, "Ada");
  set(2, "Grace");
  set(3, "ops");
  s.notice = "old notice";
  // Listed out of order on purpose: the set sorts them, so the channel call below is expected with
  // m1 before m2.
  s.members = {"m2", "m1"};

  s.inputs[1]->focus.focus(w);  // the name field submits both fields of the add form
  EXPECT_TRUE(panel_key(p, w, press("enter")));
  EXPECT_EQ(s.outcome, "added");
  EXPECT_FALSE(s.notice);

  s.inputs[2]->focus.focus(w);
  EXPECT_TRUE(panel_key(p, w, press("enter")));  // no rename pending: nothing to rename
  s.renaming = "c9";
  EXPECT_TRUE(panel_key(p, w, press("enter")));
  EXPECT_FALSE(s.renaming);

  s.inputs[3]->focus.focus(w);
  EXPECT_TRUE(panel_key(p, w, press("enter")));
  EXPECT_FALSE(s.outcome);  // the channel's result (none) replaces the outcome

  w.blur();
  EXPECT_TRUE(panel_key(p, w, press("enter")));  // handled, does nothing
  // Five Enters leave three calls: the one in the rename input with nothing pending and the one
  // after the blur reach no operation.
  EXPECT_EQ(p.calls,
            (std::vector<std::string>{"add k7x2 Ada", "rename c9 Grace", "channel ops m1 m2"}));
  EXPECT_FALSE(panel_key(p, w, press("a")));
}

TEST(PanelForms, RemovesAndFocus) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  Panel p(t.app());
  auto& w = t.window();
  p.state_.outcome = "x";
  confirm_remove(p, "c1");
  EXPECT_FALSE(p.state_.outcome);
  remove(p, "c2");
  // The two removals must reach different operations of the panel, each with its id unchanged.
  EXPECT_EQ(p.calls, (std::vector<std::string>{"remove now c1", "remove c2"}));
  focus_input(p, w, 3);
  EXPECT_EQ(p.focused(w), 3u);
  focus_input(p, w, 9);  // no such input
  EXPECT_EQ(p.focused(w), 3u);
}

// Field focus is handed out by copy, so the checks on `fields` and `own` rely on a copied handle
// naming the same focus target as its original.
class Machine final : public MachineForm {
 public:
  std::array<korvo_ui::FocusHandle, 4> field_focus() const override { return fields; }
  korvo_ui::FocusHandle form_focus() const override { return own; }
  void submit() override { ++submits; }
  void close_window() override { ++closes; }
  void notify() override { ++notified; }

  std::array<korvo_ui::FocusHandle, 4> fields;
  korvo_ui::FocusHandle own;
  int submits = 0, closes = 0, notified = 0;
};

TEST(MachineFormKey, TabWrapsEscapeLeavesThenClosesEnterSubmits) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  auto& w = t.window();
  Machine m;
  EXPECT_TRUE(machine_form_key(m, w, press("tab")));  // nothing focused: nothing moves
  // Unlike the contacts panel, the machine form does not pick a first field when Tab comes with
  // none focused, though it still reports the key as handled.
  EXPECT_FALSE(w.focused());
  m.fields[3].focus(w);
  machine_form_key(m, w, press("tab"));
  EXPECT_TRUE(m.fields[0].is_focused(w));
  machine_form_key(m, w, press("tab", /*shift=*/true));
  EXPECT_TRUE(m.fields[3].is_focused(w));
  EXPECT_TRUE(machine_form_key(m, w, press("enter")));
  EXPECT_EQ(m.submits, 1);
  EXPECT_TRUE(machine_form_key(m, w, press("escape")));
  // The first Escape only moves the focus from the field to the form; the close count stays 0
  // until the second one finds no field focused.
  EXPECT_TRUE(m.own.is_focused(w));
  EXPECT_EQ(m.closes, 0);
  machine_form_key(m, w, press("escape"));
  EXPECT_EQ(m.closes, 1);
  EXPECT_FALSE(machine_form_key(m, w, press("x")));
  // Three Tab presses, one Enter, two Escapes and the unhandled "x" make seven; the machine form
  // notifies even for a key it does not take.
  EXPECT_EQ(m.notified, 7);  // every key
}

TEST(MirrorText, StoresAChangedTextOnly) {
  korvo_ui::TestWindow t(QSizeF(200, 100));
  auto f = field(t.app(), "abc");
  // Starts empty, so the first mirror sees a difference and the second, with equal texts, does
  // not.
  std::string stored;
  EXPECT_TRUE(mirror_text(stored, f));
  EXPECT_EQ(stored, "abc");
  EXPECT_FALSE(mirror_text(stored, f));
  EXPECT_EQ(read_field(f), "abc");
}

TEST(RowPrefix, MapsTheRowState) {
  const struct {
    int state;
    std::optional<std::string> alert;
    std::size_t count;
    std::optional<std::string> name;
    std::string want;
  } kCases[] = {
      {0, {}, 0, {}, "you:"},        {0, {}, 0, "Ada", "Ada:"}, {1, "stuck", 0, {}, "!!"},
      {1, {}, 0, {}, "*"},           {1, {}, 2, {}, "agent:"},  {1, {}, 2, "Bot", "Bot:"},
      {2, "ignored", 5, "Ada", "-"}, {3, {}, 0, {}, "agent:"},  {7, {}, 0, {}, ""},
  };
  // The rows cover precedence as well as mapping: an alert wins over a count of 0, a separator
  // ignores alert, count and name, and the unknown state 7 gives an empty prefix.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(row_prefix({c.state, c.alert, c.count, c.name}, "you", "agent"), c.want);
  }
}

TEST(UnchangedRun, CountsEntriesThatKeptIdAndShiftedPosition) {
  const std::vector<ListEntry> old{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}};
  const std::vector<ListEntry> now{{0, "a"}, {0, "b"}, {1, "c"}, {5, "d"}};
  // From index 1 with offset 1: b has 0 + 1 = 1 and c has 1 + 1 = 2, but d has 5 + 1 = 6 against
  // 3, so the run is 2.
  EXPECT_EQ(unchanged_run(old, now, 1, 1), 2u);
  // With offset 0 only a keeps its position; b moved from 1 to 0 and ends the run.
  EXPECT_EQ(unchanged_run(old, now, 0, 0), 1u);
  EXPECT_EQ(unchanged_run(old, now, 9, 0), 0u);
  EXPECT_EQ(unchanged_run(old, {}, 0, 0), 0u);
}

TEST(UnchangedRun, OverKeyedRowsComparesOldFromItsStartWithNowPastThePrependedRows) {
  struct Row {
    std::size_t line;
    std::uint64_t key;
  };
  const std::vector<Row> old{{0, 10}, {2, 11}, {3, 12}};
  const struct {
    const char* name;
    std::vector<Row> now;
    std::size_t from;
    std::int64_t shift;
    std::size_t run;
  } kCases[] = {
      {"the same rows", old, 0, 0, 3},
      {"two rows prepended, their lines moved by five", {{0, 1}, {4, 2}, {5, 10}, {7, 11}, {8, 12}},
       2, 5, 3},
      {"a changed key in the middle", {{0, 10}, {2, 99}, {3, 12}}, 0, 0, 1},
      {"a moved line", {{0, 10}, {1, 11}, {3, 12}}, 0, 0, 1},
      {"fewer rows now", {{0, 10}}, 0, 0, 1},
      {"past the end", {{0, 10}}, 5, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The spans are spelled out because template deduction does not convert a vector to a span of
    // Row.
    EXPECT_EQ(unchanged_run(std::span<const Row>(old), std::span<const Row>(c.now), c.from, c.shift),
              c.run);
  }
}

TEST(ClearHistory, DropsBackEntriesAndTheCurrentOne) {
  NavHistory<int> h{{1, 2, 3}, 4};
  clear_history(h);
  EXPECT_TRUE(h.back.empty());
  EXPECT_FALSE(h.current);
}

}  // namespace
}  // namespace korvo::gui::text_input
