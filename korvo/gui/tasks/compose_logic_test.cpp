// korvo/gui/tasks/compose_logic_test.cpp — the compose form's captions, Tab cycle, picks, option
// filter with its custom-glob row, and the keys of the form and of an open list.
#include "korvo/gui/tasks/compose_logic.h"

#include <gtest/gtest.h>

namespace korvo::gui::tasks {
namespace {

using ComposeKind = ComposeKey::Kind;

// The arguments after the key are Ctrl and then Shift, so `press("tab", false, true)` is
// Shift+Tab.
korvo_ui::KeyPress press(std::string key, bool control = false, bool shift = false) {
  korvo_ui::KeyPress p;
  p.key = std::move(key);
  p.modifiers.control = control;
  p.modifiers.shift = shift;
  return p;
}

// Label and value are the same, so a filter match on either gives the same rows.
std::vector<OptionRow> rows_of(std::vector<std::string> values) {
  std::vector<OptionRow> out;
  for (auto& v : values) out.push_back({.value = v, .label = v});
  return out;
}

// One list feeds both captions because they part ways at two entries: paths give the first and a
// count, "t1 +1", while dependencies name both, "t1, t2".
TEST(ComposeCaptions, PathsAndRunsAfterReadTheirCounts) {
  const struct {
    std::vector<std::string> list;
    std::string paths;
    std::string deps;
  } kCases[] = {
      {{}, "Whole workspace", "None"},
      {{"t1"}, "t1", "t1"},
      {{"t1", "t2"}, "t1 +1", "t1, t2"},
      {{"src/**", "docs/**", "tests/**"}, "src/** +2", "3 tasks"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.paths);
    EXPECT_EQ(paths_label(c.list), c.paths);
    EXPECT_EQ(deps_label(c.list), c.deps);
  }
}

TEST(ComposeToggle, RemovesTheFirstEqualEntryElseAppends) {
  std::vector<std::string> list{"a", "b", "a"};
  toggle_entry(list, "a");
  EXPECT_EQ(list, (std::vector<std::string>{"b", "a"}));
  toggle_entry(list, "c");
  EXPECT_EQ(list, (std::vector<std::string>{"b", "a", "c"}));
  // Toggling twice does not restore the order: the first call removes "b" from the front and the
  // second appends it after "c".
  toggle_entry(list, "b");
  toggle_entry(list, "b");
  EXPECT_EQ(list, (std::vector<std::string>{"a", "c", "b"})) << "back at the end";
}

// The two page pickers and `None` are not in the cycle, so they step as Title does: forward to
// Prompt, backward to Gate.
TEST(ComposeTabCycle, WalksSevenFieldsBothWaysAndStartsOutsideAtTitle) {
  const struct {
    TaskField from;
    bool backward;
    TaskField to;
  } kCases[] = {
      {TaskField::Title, false, TaskField::Prompt},
      {TaskField::Prompt, false, TaskField::Machine},
      {TaskField::Paths, false, TaskField::Gate},
      {TaskField::Gate, false, TaskField::Title},
      {TaskField::Title, true, TaskField::Gate},
      {TaskField::Machine, true, TaskField::Prompt},
      {TaskField::PageMachine, false, TaskField::Prompt},
      {TaskField::PageWorkspace, true, TaskField::Gate},
      {TaskField::None, false, TaskField::Prompt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    EXPECT_EQ(next_field(c.from, c.backward), c.to);
  }
}

TEST(PickerOptions, FilterAndTheCustomGlobRow) {
  const std::vector<OptionRow> folders = rows_of({"src/**", "docs/**"});
  const struct {
    std::string query;
    TaskField kind;
    std::vector<std::string> values;
  } kCases[] = {
      {"   ", TaskField::Paths, {"src/**", "docs/**"}},    // blank: all, no extra row
      {"src/**x", TaskField::Paths, {"src/**x"}},          // not listed: offered
      {"  src/**  ", TaskField::Paths, {"src/**"}},        // exact after trimming: nothing added
      {"SRC/**", TaskField::Paths, {"src/**", "SRC/**"}},  // the filter ignores case, the check not
      {"src/**x", TaskField::Workspace, {}},               // only Paths offers a glob
      {"DOC", TaskField::Workspace, {"docs/**"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.query);
    std::vector<std::string> values;
    for (const OptionRow& r : picker_options(folders, c.query, c.kind)) values.push_back(r.value);
    EXPECT_EQ(values, c.values);
  }
  const auto added = picker_options(folders, "src/**x", TaskField::Paths);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].label, "Add “src/**x”");
  EXPECT_EQ(added[0].detail, "custom glob");
  EXPECT_FALSE(added[0].selected);
}

ComposeState filled_state() {
  ComposeState s;
  // Sets the outer optional with a named machine inside; an empty inner one would mean this
  // computer.
  s.machine_choice = std::optional<std::string>("m1");
  s.workspace_choice = "w1";
  s.deps = {"t1"};
  s.paths = {"src/**"};
  s.custom_globs = {"x/*"};
  s.folders = FolderListing{.machine = "m1",
                            .workspace = "/w",
                            .loading = false,
                            .error = std::nullopt,
                            .patterns = {"src/**", "docs/**"}};
  return s;
}

// Only Machine and Workspace are in the table, and both close the list even when the choice is
// unchanged. Picking the same value again must leave the dependencies, paths and globs as they
// were.
TEST(ComposePicks, WhatEachKindEmptiesAndWhetherTheListStaysOpen) {
  const struct {
    const char* name;
    TaskField kind;
    std::string value;
    bool machine_changed, workspace_cleared, deps_cleared, paths_cleared, stays_open;
  } kCases[] = {
      {"new machine", TaskField::Machine, "local", true, true, true, true, false},
      {"same machine", TaskField::Machine, "m1", false, false, false, false, false},
      {"new workspace", TaskField::Workspace, "w2", false, false, false, true, false},
      {"same workspace", TaskField::Workspace, "w1", false, false, false, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ComposeState s = filled_state();
    open_picker(s, c.kind);
    // Gives the pick a query to clear, so the empty query expected below is not just the one
    // `open_picker` left.
    s.picker_query = "q";
    apply_compose_pick(s, c.kind, c.value);
    // Compares both optional levels: after "local" the outer one is set with nothing inside, which
    // differs from "m1".
    EXPECT_EQ(s.machine_choice != std::optional<std::optional<std::string>>("m1"),
              c.machine_changed);
    EXPECT_EQ(!s.workspace_choice.has_value(), c.workspace_cleared);
    EXPECT_EQ(s.deps.empty(), c.deps_cleared);
    EXPECT_EQ(s.paths.empty() && s.custom_globs.empty(), c.paths_cleared);
    EXPECT_EQ(s.open_picker == c.kind, c.stays_open);
    EXPECT_EQ(s.picker_query, "");
  }
}

// Starting unset, "local" stores an explicit choice of this computer. The window's machine may
// have been another one until then, so the dependencies are emptied too.
TEST(ComposePicks, AnUnsetMachineAlwaysCountsAsChanged) {
  ComposeState s = filled_state();
  s.machine_choice.reset();
  apply_compose_pick(s, TaskField::Machine, "local");
  ASSERT_TRUE(s.machine_choice.has_value());
  EXPECT_EQ(*s.machine_choice, std::nullopt) << "this computer";
  EXPECT_TRUE(s.deps.empty());
}

TEST(ComposePicks, RunsAfterTogglesAndKeepsTheQueryPathsAddATypedGlob) {
  ComposeState s = filled_state();
  open_picker(s, TaskField::RunsAfter);
  s.picker_query = "t";
  s.picker_highlight = 2;
  apply_compose_pick(s, TaskField::RunsAfter, "t2");
  // The dependencies go from t1 to t1, t2 and then to t2 alone, as the second pick removes the one
  // that was there.
  apply_compose_pick(s, TaskField::RunsAfter, "t1");
  EXPECT_EQ(s.deps, (std::vector<std::string>{"t2"}));
  EXPECT_EQ(s.picker_query, "t");
  EXPECT_EQ(s.picker_highlight, 2u);
  EXPECT_EQ(s.open_picker, TaskField::RunsAfter);

  open_picker(s, TaskField::Paths);
  s.picker_query = "src/**x";
  apply_compose_pick(s, TaskField::Paths, "src/**x");
  // The typed glob is in neither the listing nor the custom globs, so it goes to the end of the
  // globs and then of the paths.
  EXPECT_EQ(s.custom_globs, (std::vector<std::string>{"x/*", "src/**x"}));
  EXPECT_EQ(s.paths, (std::vector<std::string>{"src/**", "src/**x"}));
  EXPECT_EQ(s.picker_query, "");
  EXPECT_EQ(s.open_picker, TaskField::Paths);
  apply_compose_pick(s, TaskField::Paths, "src/**");  // a listed folder: toggled only
  EXPECT_EQ(s.paths, (std::vector<std::string>{"src/**x"}));
  EXPECT_EQ(s.custom_globs.size(), 2u);
  // Listed after the folders, and not twice when a folder has the same pattern.
  s.custom_globs.push_back("docs/**");
  std::vector<std::string> values;
  for (const OptionRow& r :
       folder_rows(s.folders->patterns, s.custom_globs, s.folders->patterns, s.paths)) {
    values.push_back(r.value);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"src/**", "docs/**", "x/*", "src/**x"}));
}

// Follows the order of events for one mouse click on an open list's trigger: the press dismisses
// the list, then the click reaches `toggle_picker`. Without the remembered dismissal, that click
// would open the list again.
TEST(ComposeTrigger, ThePressThatDismissedAListDoesNotReopenItOnItsClick) {
  ComposeState s;
  toggle_picker(s, TaskField::Workspace);
  EXPECT_EQ(s.open_picker, TaskField::Workspace);
  EXPECT_EQ(s.focused, TaskField::Workspace);
  s.picker_query = "w";
  dismiss_picker(s);  // the press on the trigger, outside the list
  EXPECT_EQ(s.open_picker, TaskField::Title);
  EXPECT_EQ(s.picker_query, "");
  toggle_picker(s, TaskField::Workspace);  // its click
  EXPECT_EQ(s.open_picker, TaskField::Title);
  // The click before used up the dismissal mark, so this one opens the list as usual.
  toggle_picker(s, TaskField::Workspace);  // the next click
  EXPECT_EQ(s.open_picker, TaskField::Workspace);
  toggle_picker(s, TaskField::Paths);  // another trigger, with no press outside first
  EXPECT_EQ(s.open_picker, TaskField::Paths);
  toggle_picker(s, TaskField::PageMachine);
  EXPECT_EQ(s.focused, TaskField::Paths) << "a header picker leaves the form's focus";
}

// Each row starts from a fresh state with just the focus set, and checks the answer, the focus and
// the open list. An open list of Title means none is open.
TEST(ComposeFormKeys, Table) {
  const struct {
    const char* name;
    TaskField focused;
    korvo_ui::KeyPress key;
    ComposeKind kind;
    TaskField focused_after;
    TaskField open_after;
  } kCases[] = {
      {"tab", TaskField::Title, press("tab"), ComposeKind::Redraw, TaskField::Prompt,
       TaskField::Title},
      {"shift-tab", TaskField::Title, press("tab", false, true), ComposeKind::Redraw,
       TaskField::Gate, TaskField::Title},
      {"header picker counts as title", TaskField::PageMachine, press("tab"), ComposeKind::Redraw,
       TaskField::Prompt, TaskField::Title},
      {"enter on title", TaskField::Title, press("enter"), ComposeKind::Redraw, TaskField::Prompt,
       TaskField::Title},
      {"enter in gate", TaskField::Gate, press("enter"), ComposeKind::Submit, TaskField::Gate,
       TaskField::Title},
      {"command-enter", TaskField::Prompt, press("enter", true, true), ComposeKind::Submit,
       TaskField::Prompt, TaskField::Title},
      {"command-enter on a picker", TaskField::Paths, press("enter", true, true),
       ComposeKind::Submit, TaskField::Paths, TaskField::Title},
      {"ctrl-enter alone", TaskField::Gate, press("enter", true), ComposeKind::Ignored,
       TaskField::Gate, TaskField::Title},
      {"enter on a picker", TaskField::RunsAfter, press("enter"), ComposeKind::Redraw,
       TaskField::RunsAfter, TaskField::RunsAfter},
      {"space on a picker", TaskField::Machine, press("space"), ComposeKind::Redraw,
       TaskField::Machine, TaskField::Machine},
      {"space in title", TaskField::Title, press("space"), ComposeKind::Ignored, TaskField::Title,
       TaskField::Title},
      {"escape", TaskField::Prompt, press("escape"), ComposeKind::Close, TaskField::Prompt,
       TaskField::Title},
      {"a letter", TaskField::Title, press("n"), ComposeKind::Ignored, TaskField::Title,
       TaskField::Title},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new state for each row keeps a list opened by one key from showing up in the next.
    ComposeState s;
    s.focused = c.focused;
    EXPECT_EQ(form_key(s, c.key).kind, c.kind);
    EXPECT_EQ(s.focused, c.focused_after);
    EXPECT_EQ(s.open_picker, c.open_after);
  }
}

TEST(PickerKeys, HighlightStaysInsideTheListAndEnterPicksIt) {
  ComposeState s;
  open_picker(s, TaskField::Paths);
  // Up on row 0 leaves the state as it was, so it is ignored rather than redrawn.
  EXPECT_EQ(picker_key(s, press("up"), "", false, 3).kind, ComposeKind::Ignored);
  EXPECT_EQ(s.picker_highlight, 0u);
  // Five presses over three options: the highlight goes to 1, then 2, and the last three change
  // nothing.
  for (int i = 0; i < 5; ++i) picker_key(s, press("down"), "", false, 3);
  EXPECT_EQ(s.picker_highlight, 2u) << "no wrap";
  EXPECT_EQ(picker_key(s, press("enter"), "", false, 3), (ComposeKey{ComposeKind::Pick, 2}));
  // The highlight is still 2 here, which is not below a count of 0, so nothing is picked.
  EXPECT_EQ(picker_key(s, press("enter"), "", false, 0).kind, ComposeKind::Ignored) << "no options";
  // Past the hundred rows drawn: the highlight counts over every option.
  s.picker_highlight = 99;
  // The limit is the count passed in, 150, so 99 moves on to 100.
  picker_key(s, press("down"), "", false, 150);
  EXPECT_EQ(s.picker_highlight, 100u);
}

TEST(PickerKeys, QueryTypingAndClosing) {
  ComposeState s;
  open_picker(s, TaskField::Workspace);
  // Starts away from row 0 to show that typing puts the highlight back there.
  s.picker_highlight = 1;
  EXPECT_EQ(picker_key(s, press("é"), "é", false, 2).kind, ComposeKind::Redraw);
  EXPECT_EQ(s.picker_query, "é");
  EXPECT_EQ(s.picker_highlight, 0u);
  picker_key(s, press("backspace"), "", false, 2);
  EXPECT_EQ(s.picker_query, "") << "the whole two-byte character";
  // The key's name is "space", so the blank that lands in the query comes from the text argument.
  picker_key(s, press("space"), " ", false, 2);
  picker_key(s, press("A", false, true), "A", false, 2);
  picker_key(s, press("ü"), "", false, 2);     // no text: the one-character name
  picker_key(s, press("left"), "", false, 2);  // a longer name types nothing
  // Ctrl is held without AltGr, so the "a" is dropped even though text came with it.
  EXPECT_EQ(picker_key(s, press("a", true), "a", false, 2).kind, ComposeKind::Ignored) << "Ctrl";
  picker_key(s, press("@", true), "@", true, 2);  // AltGr still types
  // What is left is the space, "A", the "ü" taken from its key name, and the AltGr "@"; "left" and
  // Ctrl+A added nothing.
  EXPECT_EQ(s.picker_query, " Aü@");
  // Delete works like Backspace here and takes the last character, the "@".
  picker_key(s, press("delete"), "", false, 2);
  EXPECT_EQ(s.picker_query, " Aü");
  for (const char* key : {"tab", "escape"}) {
    SCOPED_TRACE(key);
    // Reopened on each pass, since the key before closed the list.
    open_picker(s, TaskField::Workspace);
    s.picker_query = "x";
    EXPECT_EQ(picker_key(s, press(key), "", false, 2).kind, ComposeKind::Redraw);
    EXPECT_EQ(s.open_picker, TaskField::Title);
    EXPECT_EQ(s.picker_query, "");
  }
}

}  // namespace
}  // namespace korvo::gui::tasks
