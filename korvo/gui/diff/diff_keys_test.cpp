/*
 * Drives handle_key with single presses and checks two results: the DiffState it changes and the
 * actions it returns. No action is carried out here, so a note named by DeleteNote stays in the
 * state, and a test fills in by hand what the window would supply, such as the search text or a
 * loaded preview. One table covers short key sequences, each from a fresh state. The later tests
 * carry one state through many presses, so their steps depend on the order in which they stand.
 */
#include "korvo/gui/diff/diff_keys.h"

#include <gtest/gtest.h>

#include <functional>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/test_state.h"

namespace korvo::gui::diff {
namespace {

using namespace diff::testing;

// Rows: 0 header, 1 " a" (1/1), 2 "-b" (old 2), 3 "+B" (new 2), 4 " c" (3/3), 5 " d", 6 " e".
std::vector<Hunk> five_lines() { return {hunk(1, 1, {" a", "-b", "+B", " c", " d", " e"})}; }

// Comparing a whole list through this also fails when an extra action comes back.
std::vector<KeyAction> one(KeyAction action) { return {std::move(action)}; }

// Shift and Control are false for each press made here, so a shifted letter is given as its typed
// form ("G"). Tests that need a modifier call handle_key directly.
KeyOutcome press(DiffState& state, std::string key, KeyContext context = {}) {
  return handle_key(state, {std::move(key), false, false}, context);
}

// Each case builds its own state, sends its keys in order and hands the state and an outcome to
// its check.
TEST(DiffKeys, TheKeyTable) {
  const auto two_files = [] {
    return state_with({listed(Layer::Worktree, "a.txt"), listed(Layer::Worktree, "b.txt", "f2")},
                      five_lines());
  };
  const struct {
    const char* name;
    std::function<DiffState()> make;
    std::vector<std::string> keys;
    std::function<void(DiffState&, const KeyOutcome&)> check;
  } kCases[] = {
      {"J on the last file stays on it",
       [&] {
         // b.txt is the last of the two files, so J has no later file and names b.txt again.
         auto s = two_files();
         select_file(s, {Layer::Worktree, "b.txt"});
         return s;
       },
       {"J"},
       [](DiffState&, const KeyOutcome& out) {
         ASSERT_EQ(out.actions.size(), 1u);
         EXPECT_EQ(out.actions[0], KeyAction(OpenFile{{Layer::Worktree, "b.txt"}}));
       }},
      {"J with the selection filtered out opens the first listed file",
       [&] {
         auto s = two_files();
         // Only b.txt counts a note, so the filter hides the selected a.txt and leaves b.txt as
         // the first file listed.
         s.changes->files[1].notes = 1;
         s.filter = FileFilter::WithNotes;
         return s;
       },
       {"J"},
       [](DiffState&, const KeyOutcome& out) {
         ASSERT_EQ(out.actions.size(), 1u);
         EXPECT_EQ(out.actions[0], KeyAction(OpenFile{{Layer::Worktree, "b.txt"}}));
       }},
      {"] on the last note wraps to the first",
       [] {
         return state_with({listed(Layer::Worktree, "a.txt")}, five_lines(),
                           {note("n1", 1, 1), note("n2", 4, 4)});
       },
       {"]", "]", "]"},
       [](DiffState& s, const KeyOutcome&) { EXPECT_EQ(s.cursor, 5u) << "n2, n1 (wrapped), n2"; }},
      {"Escape with a menu open only closes it",
       [&] {
         auto s = two_files();
         s.header_menu = HeaderMenu::Filter;
         return s;
       },
       {"escape"},
       [](DiffState& s, const KeyOutcome& out) {
         EXPECT_FALSE(s.header_menu);
         EXPECT_TRUE(out.actions.empty()) << "the keyboard stays with the page";
       }},
      {"c on a hunk header asks for a line",
       [&] {
         auto s = two_files();
         // Row 0 is the hunk header, which has no line number for a note to hold on to, so c
         // starts no range.
         s.cursor = 0;
         return s;
       },
       {"c"},
       [](DiffState& s, const KeyOutcome& out) {
         EXPECT_FALSE(s.range_active);
         ASSERT_EQ(out.actions.size(), 1u);
         EXPECT_EQ(out.actions[0], KeyAction(InfoToast{kMoveOntoLine}));
       }},
      {"d stops at the last row",
       two_files,
       {"d"},
       [](DiffState& s, const KeyOutcome&) { EXPECT_EQ(s.cursor, 6u); }},
      {"u stops at the first row",
       two_files,
       {"G", "u"},
       [](DiffState& s, const KeyOutcome&) { EXPECT_EQ(s.cursor, 0u); }},
      {"j steps over note threads",
       [] {
         // The thread is shown between rows 1 and 2 but has no row number of its own, so one j
         // goes from row 1 to row 2.
         return state_with({listed(Layer::Worktree, "a.txt")}, five_lines(), {note("n", 1, 1)});
       },
       {"j"},
       [](DiffState& s, const KeyOutcome&) { EXPECT_EQ(s.cursor, 2u); }},
      {"f cycles the filter",
       two_files,
       {"f", "f", "f"},
       [](DiffState& s, const KeyOutcome&) { EXPECT_EQ(s.filter, FileFilter::WithNotes); }},
      {"s cycles the layout",
       two_files,
       {"s", "s", "s"},
       [](DiffState& s, const KeyOutcome&) { EXPECT_EQ(s.layout, DiffLayout::Auto); }},
      {"without a diff j opens the next file",
       [] {
         // An empty hunk list leaves no rows to move through, so j acts on the file list.
         return state_with({listed(Layer::Worktree, "a.txt"), listed(Layer::Worktree, "b.txt")},
                           {});
       },
       {"j"},
       [](DiffState&, const KeyOutcome& out) {
         ASSERT_EQ(out.actions.size(), 1u);
         EXPECT_EQ(out.actions[0], KeyAction(OpenFile{{Layer::Worktree, "b.txt"}}));
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DiffState state = c.make();
    KeyOutcome last;
    // Each press overwrites the outcome, so the check sees the actions of the last key, while the
    // state holds the effect of all keys.
    for (const auto& key : c.keys) last = press(state, key);
    c.check(state, last);
  }
}

TEST(DiffKeys, ControlOrSuperIsIgnoredAndShiftOrAltPass) {
  DiffState state = state_with({listed(Layer::Worktree, "a.txt")}, five_lines());
  // The cursor must still be on its starting row 1 afterwards, so the key is dropped before it
  // changes anything.
  EXPECT_FALSE(handle_key(state, {"j", false, true}, {}).redraw);
  EXPECT_EQ(state.cursor, 1u);
  EXPECT_TRUE(handle_key(state, {"G", true, false}, {}).redraw);
  EXPECT_EQ(state.cursor, 6u);
}

// A changed pair holds two rows side by side, so the cursor needs a row and an active side. The
// side chosen here decides which line numbers the note gets at the end.
TEST(DiffKeys, SplitSidesAndRanges) {
  // Split: 0 header, (1,1), (2,3), (4,4), (5,5), (6,6); left and right switch within a pair.
  DiffState state = state_with({listed(Layer::Worktree, "a.txt")}, five_lines());
  const KeyContext split{0, true};
  press(state, "j", split);
  EXPECT_EQ(state.cursor, 3u) << "the new side of the pair (b, B)";
  press(state, "left", split);
  EXPECT_EQ(state.cursor, 2u);
  EXPECT_EQ(state.active_side, NoteSide::Old);
  press(state, "j", split);
  EXPECT_EQ(state.cursor, 4u) << "a context row stands on both sides";

  // A range from the deletion up to the context row on the old side: old lines 2 to 3.
  press(state, "k", split);
  // k has brought the cursor back to row 2, the deletion, with the old side still active, so the
  // range is anchored there.
  press(state, "c", split);
  EXPECT_EQ(state.status, kRangeStatus);
  press(state, "j", split);
  const auto out = press(state, "enter", split);
  ASSERT_TRUE(state.composer.open);
  EXPECT_EQ(out.actions, one(FillEditor{}));
  EXPECT_EQ(state.composer.side, NoteSide::Old);
  EXPECT_EQ(state.composer.start_line, 2u);
  EXPECT_EQ(state.composer.end_line, 3u);
  EXPECT_EQ(state.composer.anchor_row, 4u);
  EXPECT_TRUE(state.status.empty());
}

TEST(DiffKeys, PanelsTakeTheirKeysFirst) {
  DiffState state = state_with({listed(Layer::Worktree, "a.txt")}, five_lines(), {note("n", 1, 1)});
  // The send panel: agent choice within 0..1, Tab through the offered scopes, Enter sends.
  press(state, "a");
  ASSERT_TRUE(state.pending_send);
  EXPECT_EQ(state.pending_send->scope, SendScope::ThisNote) << "the cursor is on note n";
  // With two agents the choice stays within 0 and 1: k at 0 has nowhere to go, the first j reaches
  // 1 and the second stays there.
  press(state, "k", {2, false});
  press(state, "j", {2, false});
  press(state, "j", {2, false});
  EXPECT_EQ(state.pending_send->agent, 1u);
  press(state, "tab", {2, false});
  EXPECT_EQ(state.pending_send->scope, SendScope::FileOpenNotes);
  EXPECT_EQ(press(state, "enter").actions, one(SendNotes{}));
  press(state, "q");
  EXPECT_FALSE(state.pending_send);

  // The editor: Tab cycles the kind, Shift+Enter is the field's, Enter saves, Escape closes.
  press(state, "e");
  ASSERT_TRUE(state.composer.open);
  EXPECT_EQ(state.composer.note_id, "n");
  press(state, "tab");
  EXPECT_EQ(state.composer.kind, NoteKind::Issue);
  // Shift+Enter gives no SaveNote, which leaves the key to the text field for a line break.
  EXPECT_TRUE(handle_key(state, {"enter", true, false}, {}).actions.empty());
  EXPECT_EQ(press(state, "enter").actions, one(SaveNote{}));
  press(state, "escape");
  EXPECT_FALSE(state.composer.open);

  // The search field: Enter keeps the listed selection; Escape empties it.
  press(state, "/");
  EXPECT_TRUE(state.search_focused);
  // Typing happens in the window's field, so the text is set by hand. "a" still matches a.txt, so
  // the selection stays listed and Enter has no file to open.
  state.search = "a";
  EXPECT_TRUE(press(state, "enter").actions.empty());
  press(state, "/");
  EXPECT_EQ(press(state, "escape").actions, one(ClearSearch{}));
  EXPECT_TRUE(state.search.empty());
  EXPECT_FALSE(state.search_focused);
}

TEST(DiffKeys, NoteKeysNameTheNoteUnderTheCursor) {
  DiffState state =
      state_with({listed(Layer::Worktree, "a.txt")}, five_lines(),
                 {note("open", 1, 1), note("old", 4, 4, NoteSide::New, NoteState::Outdated)});
  // The key only names the note. It is still in the state, so x on the next line finds it too.
  EXPECT_EQ(press(state, "D").actions, one(DeleteNote{"open"}));
  EXPECT_EQ(press(state, "x").actions, one(ToggleResolved{"open", true}));
  press(state, "]");
  // The second note is outdated, not open, so x asks for resolve = false.
  EXPECT_EQ(press(state, "x").actions, one(ToggleResolved{"old", false}))
      << "only an open note is resolved by x";
  // This moves from row 5 to row 6, which has no note. There e answers with a toast, and a falls
  // back to the scope of all open notes.
  press(state, "j");
  EXPECT_EQ(press(state, "e").actions, one(InfoToast{"No note on this line"}));
  press(state, "a");
  EXPECT_EQ(state.pending_send->scope, SendScope::AllOpenNotes);
}

TEST(DiffKeys, PreviewKeys) {
  DiffState state = state_with({listed(Layer::Worktree, "README.md")}, five_lines());
  EXPECT_EQ(press(state, "p").actions, one(LoadMarkdown{}));
  EXPECT_TRUE(state.markdown_preview);
  // Not loaded yet: the scroll keys do nothing, the others work.
  EXPECT_FALSE(press(state, "j").redraw);
  // Stands in for the window's answer to LoadMarkdown. The scroll keys need this content to act
  // on.
  state.preview = Preview{{Layer::Worktree, "README.md", "f1"}, PreviewText{}};
  state.preview->content->scroll.items = 4;
  press(state, "d");
  press(state, "k");
  // The steps add up until the view uses them: d gives 320 and k takes 48 away, leaving 272.
  EXPECT_EQ(state.preview->content->scroll.scroll_by, kPreviewPageStep - kPreviewLineStep);
  press(state, "G");
  // G targets the last item by index, so four items give 3.
  EXPECT_EQ(state.preview->content->scroll.scroll_to, 3u);
  press(state, "F");
  EXPECT_TRUE(state.full_file);
  EXPECT_TRUE(state.preview->content->force_rebuild);
  press(state, "p");
  EXPECT_FALSE(state.markdown_preview);
  EXPECT_FALSE(press(state, "p").actions.empty()) << "back in the diff, p turns it on again";
}

}  // namespace
}  // namespace korvo::gui::diff
