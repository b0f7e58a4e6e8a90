// The note editor and the note threads in a test window: their labels, chips, buttons and what
// their presses do to the state.
#include "korvo/gui/diff/note_views.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/send_panel.h"
#include "korvo/gui/diff/view_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;
using style::internal::text_node;

// Stands in for the real text field with a fixed text, so a test can tell that the editor placed
// the field it was given.
struct StubField final : style::InputView {
  korvo_ui::Element element() override { return korvo_ui::text("the note's text"); }
};

// Rows 0 the header, 1–12 context lines 1–12; the notes on lines of the new side.
DiffState twelve_lines(std::vector<LineNote> notes = {}) {
  return state_with({listed(Layer::Worktree, "a.txt")},
                    {hunk(1, 1, {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10",
                                 " 11", " 12"})},
                    std::move(notes));
}

// Draws the send panel along with the rows, for the test that presses Send and then looks for the
// panel.
korvo_ui::Element rows_and_panel(const DiffViewInputs& in) {
  return korvo_ui::div().size_full().child(all_rows(in)).child(render_send_panel(in));
}

TEST(NoteEditor, ShowsWhereTheNoteGoesItsKindsAndItsHint) {
  // One case of a single line and one of a span, on opposite sides, cover both letters and both
  // forms of the label.
  const struct {
    NoteSide side;
    std::uint32_t first, last;
    std::string label;
  } kCases[] = {{NoteSide::Old, 7, 7, "L7"}, {NoteSide::New, 12, 15, "R12\u201315"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    ViewWindow w(twelve_lines());
    StubField field;
    w.field = &field;
    // Filled in directly instead of through begin_note, so the span 12 to 15 can reach past the
    // twelve lines of the diff.
    w.state.composer = {true, std::nullopt, c.first, c.last, c.side, NoteKind::Issue, 3};
    w.t.draw();
    EXPECT_NE(text_node(w.t.window(), c.label), nullptr);
    EXPECT_NE(text_node(w.t.window(), "Enter saves \u00b7 Tab: kind"), nullptr);
    EXPECT_NE(text_node(w.t.window(), "the note's text"), nullptr);
    // At least, not equal: the editor sets a minimum height and the field may be taller.
    EXPECT_GE(w.t.bounds("korvo-diff-note-field")->height(), w.ui_size + 43);
    // The selected chip has the kit's framed look; the others' frame is clear.
    const korvo_ui::Hsla selected = style::to_hsla(w.theme.border);
    for (const KindChip& chip : kKindChips) {
      SCOPED_TRACE(chip.id);
      ASSERT_TRUE(w.t.bounds(chip.id));
      EXPECT_EQ(w.t.text(chip.id), chip.label);
      const auto color = w.t.window().painted_style_of(chip.id)->border_hsla;
      // Compared as two booleans, so the test fails both when the current chip lacks the frame and
      // when another chip has it.
      EXPECT_EQ(color == selected, chip.kind == NoteKind::Issue) << "only the current kind";
    }
  }
}

TEST(NoteEditor, ChipsChooseTheKindCancelDropsTheEditorAndSaveAsksTheWindow) {
  ViewWindow w(twelve_lines({note("n", 2, 2)}));
  w.state.cursor = 5;
  ASSERT_TRUE(begin_note(w.state).opened);
  w.t.draw();
  w.t.click("korvo-diff-kind-praise");
  EXPECT_EQ(w.state.composer.kind, NoteKind::Praise);
  EXPECT_EQ(w.t.window().painted_style_of("korvo-diff-kind-praise")->border_hsla,
            style::to_hsla(w.theme.border));
  EXPECT_NE(w.t.window().painted_style_of("korvo-diff-kind-question")->border_hsla,
            style::to_hsla(w.theme.border));
  // Save is only recorded here and the editor stays open, which is why Cancel can still be clicked
  // next.
  w.t.click("korvo-diff-note-save");
  EXPECT_EQ(w.commands.back(), "save");
  w.t.click("korvo-diff-note-cancel");
  EXPECT_FALSE(w.state.composer.open);
  EXPECT_FALSE(w.t.bounds("korvo-diff-editor")) << "the editor's entry is gone";
  EXPECT_TRUE(w.t.bounds("korvo-diff-thread-n")) << "the notes stay";
  // Exactly one command per click, in click order.
  EXPECT_EQ(w.commands, (std::vector<std::string>{"kind", "save", "cancel"}));
}

// The three notes differ in state, and each has one more thing to show: a delivery count, the arm
// for deletion, or another kind.
TEST(NoteThread, ShowsKindLinesStateAndDeliveries) {
  LineNote open = note("open", 4, 9);
  open.deliveries = 3;
  LineNote outdated = note("old", 2, 2, NoteSide::New, NoteState::Outdated);
  LineNote resolved = note("done", 3, 3, NoteSide::New, NoteState::Resolved);
  resolved.kind = NoteKind::Praise;
  ViewWindow w(twelve_lines({open, outdated, resolved}));
  // Set directly, as if Delete had been pressed once on this note.
  w.state.pending_delete = "old";
  w.t.draw();
  const auto* lines = text_node(w.t.window(), "R4\u20139");
  ASSERT_NE(lines, nullptr);
  // The text node holds an index into the frame's text styles; the family found there must be the
  // code font.
  EXPECT_EQ(w.t.window().frame().text_styles[lines->text_style].font_family,
            w.font().family);
  EXPECT_NE(text_node(w.t.window(), "sent 3\u00d7"), nullptr);
  EXPECT_NE(text_node(w.t.window(), "Praise"), nullptr);
  // Guards the rule that a count of zero is left out rather than drawn.
  EXPECT_EQ(text_node(w.t.window(), "sent 0\u00d7"), nullptr);

  // Only the resolved note reads Reopen; the outdated one still offers Resolve.
  const struct {
    std::string id;
    const char* state_pill;  // null: none
    const char* resolve;
    const char* remove;
  } kThreads[] = {
      {"open", nullptr, "Resolve", "Delete"},
      {"old", "Outdated", "Resolve", "Confirm delete"},
      {"done", "Resolved", "Reopen", "Delete"},
  };
  // None of the notes is in that state, so its label must not appear.
  EXPECT_EQ(text_node(w.t.window(), "Orphaned"), nullptr);
  for (const auto& c : kThreads) {
    SCOPED_TRACE(c.id);
    if (c.state_pill) {
      EXPECT_NE(text_node(w.t.window(), c.state_pill), nullptr);
    }
    EXPECT_EQ(w.t.text("korvo-diff-note-resolve-" + c.id), c.resolve);
    EXPECT_EQ(w.t.text("korvo-diff-note-delete-" + c.id), c.remove);
    // The alert colour on the label is what marks the danger look; it is checked in both
    // directions, so the two unarmed notes must not have it.
    const bool danger = w.t.window().painted_style_of("korvo-diff-note-delete-" + c.id)->text.color ==
                        style::to_hsla(w.theme.alert);
    EXPECT_EQ(danger, c.id == "old") << "only the armed note in the danger look";
    EXPECT_EQ(w.t.text("korvo-diff-note-send-" + c.id), "Send");
    EXPECT_EQ(w.t.text("korvo-diff-note-edit-" + c.id), "Edit");
  }
}

TEST(NoteThread, ItsButtonsNameTheirNote) {
  ViewWindow w(twelve_lines({note("a", 4, 9), note("b", 1, 1, NoteSide::New, NoteState::Resolved)}));
  w.t.draw();
  // The clicks are spread over both notes, so the buttons of each thread have to be found by the
  // note's id at the end of their own.
  for (const char* id : {"korvo-diff-note-edit-a", "korvo-diff-note-resolve-b",
                         "korvo-diff-note-delete-a"}) {
    w.t.click(id);
  }
  EXPECT_EQ(w.commands, (std::vector<std::string>{"edit", "resolve", "delete"}));
}

TEST(NoteThread, SendOpensThePanelOnThisNote) {
  ViewWindow w(twelve_lines({note("a", 4, 9), note("b", 1, 1)}));
  w.body = rows_and_panel;
  w.state.cursor = 1;
  // Opened first so that the press on Send can be seen to close the editor.
  ASSERT_TRUE(begin_note(w.state).opened);
  w.t.draw();
  w.t.click("korvo-diff-note-send-a");
  EXPECT_FALSE(w.state.composer.open);
  ASSERT_TRUE(w.state.pending_send);
  EXPECT_EQ(w.state.pending_send->scope, SendScope::ThisNote);
  EXPECT_TRUE(w.t.bounds("korvo-diff-send"));
  EXPECT_NE(text_node(w.t.window(), "The note on R4\u20139"), nullptr);
  // The scope's element id ends in its visible label, space included, so renaming the label
  // changes the id too.
  EXPECT_EQ(w.t.window().painted_style_of("korvo-diff-scope-This note")->border_hsla,
            style::to_hsla(w.theme.border))
      << "This note is the chosen scope";
}

}  // namespace
}  // namespace korvo::gui::diff
