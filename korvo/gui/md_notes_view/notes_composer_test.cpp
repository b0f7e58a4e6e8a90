// The composer in a window: a draft from the surface's selection with its caption, lines and
// widths; empty text, Shift+Enter and Escape; Save & send…'s single tick; the pencil's edit; a
// draft that keeps the file it was begun on; and the two surfaces' bars beside one draft.
#include <gtest/gtest.h>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/md_notes_view/notes_window.h"
#include "korvo/gui/md_notes_view/notes_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/notes_surface.h"
#include "korvo_db/db.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using md_notes::NoteSurface;
using md_notes_view::NoteTarget;
using text_input::BlockKey;
using text_input::MdPoint;
using text_input::TextSelection;

// Lines 12, 13 and 14 hold a heading, a paragraph and a list: three blocks.
constexpr std::string_view kGuide = "\n\n\n\n\n\n\n\n\n\n\n## Setup\nRun make twice.\n- Then stop.\n";

// The first flag is true and the last, the one for a drag in progress, is false: a finished
// selection. The "still dragging" case below sets the last one to true.
TextSelection md_selection(MdPoint anchor, MdPoint head) { return {true, anchor, head, false}; }
// Offsets 0 to 5 of block 0 cover "Setup", without the heading's marker.
const TextSelection kHeading = md_selection({{0, 0}, 0}, {{0, 0}, 5});
// The anchor is at offset 10 of block 2, the end of "Then stop.", and the head at the very start,
// so the code under test has to put the ends in order itself.
const TextSelection kAllThree = md_selection({{2, 0}, 10}, {{0, 0}, 0});  // dragged upwards

// Counts calls of the clear_selection callback that surface() hands out. It is shared by all tests
// here, so a test sets it to 0 before counting.
int selections_cleared = 0;

// Holds a window with parsed blocks and plays the part of the reviews: it supplies the surface,
// draws the notes' elements, ends the frame and routes keys.
struct ComposerWindow {
  ComposerWindow()
      : view(f.open_window()),
        blocks(std::make_shared<const std::vector<markdown::MdBlock>>(
            markdown::parse_markdown(kGuide, false))) {}

  md_notes_view::MdNotes& notes() { return md_notes_view::notes_state(*view); }
  NotesSurfaceView surface(TextSelection selection, std::string path = "a.md",
                           NoteSurface on = NoteSurface::Files) {
    // The callback only counts. The selection belongs to the test, so a test that wants it gone
    // draws again with an empty one.
    return {on, std::move(path), selection, blocks,
            [](KorvoView&) { ++selections_cleared; }};
  }
  // Draws the notes' elements over `from` as the review places them, then ends the frame.
  void draw(const NotesSurfaceView& from) {
    // `from` is captured by value because the render function stays set on the canvas after draw
    // returns.
    canvas.set_root_render([this, from](korvo_ui::Window& w) {
      korvo_ui::Element column = korvo_ui::div().flex().flex_col().items_end();
      for (auto& e : view.update([&](KorvoView& v, korvo_ui::Context&) {
             return md_notes_view::notes_bar(v, w, from);
           })) {
        column.child(std::move(e));
      }
      return korvo_ui::div().size_full().relative().child(
          std::move(column).absolute().right(korvo_ui::px(12)).bottom(korvo_ui::px(12)));
    });
    canvas.draw();
    // Moves what notes_bar recorded while drawing into `shown`. Without this step composer_visible
    // would still answer for the frame before.
    view.update([](KorvoView& v, korvo_ui::Context&) { md_notes_view::start_frame(v); });
  }
  void begin(const NotesSurfaceView& from) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { md_notes_view::md_begin_note(v, cx, from); });
  }
  // Replaces the whole text of the field rather than adding to it: typing "new " over "old" leaves
  // "new ".
  void type(std::string_view text) {
    notes().md_composer_input.update(
        [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
  }
  // A key as the window routes it while the composer holds the keys: the composer's, else the
  // field's.
  void key(const std::string& chord) {
    const auto stroke = korvo_ui::parse_keystroke(chord);
    // A failed assertion returns from key() only; the test that called it goes on.
    ASSERT_TRUE(stroke);
    korvo_ui::KeyDownEvent e{{stroke->modifiers, stroke->key, ""}, "", false, false};
    const bool taken = view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      return md_notes_view::composer_key(v, e, cx);
    });
    // A key the composer took must not reach the field too, or Enter would both save and edit the
    // text.
    if (taken) return;
    notes().md_composer_input.update([&](text_input::TextInput& t, korvo_ui::Context& cx) {
      t.handle_key(e.keystroke, cx);
    });
  }
  void save(bool send) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { md_notes_view::md_save_note(v, cx, send); });
  }
  std::string field() { return notes().md_composer_input->shared_text->text(); }
  std::string last_toast() {
    const auto& t = view->toasts.entries();
    return t.empty() ? std::string() : t.back().message;
  }
  std::string caption() { return canvas.text("korvo-md-composer-caption").value_or(""); }
  float width(std::string_view id) {
    const auto b = canvas.bounds(id);
    // 0 stands for an element that was not drawn, which is how the table below writes "no bar".
    return b ? static_cast<float>(b->width()) : 0.0f;
  }

  // Members are built in this order: the window and the canvas both need the fixture, so it must
  // stay first.
  testing::ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  korvo_ui::TestWindow canvas{f.ui(), QSizeF(900, 700)};
  std::shared_ptr<const std::vector<markdown::MdBlock>> blocks;
};

// Each row goes through bar, composer and at most one key. An empty caption means that no draft
// may come about, and the rest of that row is not checked.
TEST(NotesComposer, DraftsCaptionsKeysAndWidths) {
  struct Case {
    const char* what;
    float ui_size;
    TextSelection selection;
    std::string typed;
    std::string chord;       // pressed in the composer; empty: none
    float bar_width;         // 0: no bar
    std::string caption;     // empty: no composer after "Add note"
    float composer_width;
    bool open_after;         // the draft after the key
    std::string field_after;
    std::string toast;
  };
  // Both widths grow with the interface font: from size 13 to 20 the bar goes from 420 to 427 and
  // the composer from 480 to 487, 7 each. In the fourth row the head lies in block 7 while the
  // guide has three blocks, so there is a quote but no line range, and the caption says EXCERPT.
  const std::vector<Case> cases = {
      {"spaces and line feeds are no text", 13, kHeading, " \n  \n", "enter", 420,
       "NOTE \u00b7 LINE 12", 480, true, " \n  \n", "A note needs some text"},
      {"three blocks at UI size 20; Shift+Enter breaks the line", 20, kAllThree, "fix", "shift-enter",
       427, "NOTE \u00b7 LINES 12\u201314", 487, true, "fix\n", ""},
      {"Escape closes it and the text stays", 13, kHeading, "keep me", "escape", 420,
       "NOTE \u00b7 LINE 12", 480, false, "keep me", ""},
      {"past the rendered blocks", 13, md_selection({{0, 0}, 0}, {{7, 0}, 0}), "", "", 420,
       "NOTE \u00b7 EXCERPT", 480, true, "", ""},
      {"equal ends", 13, md_selection({{1, 0}, 3}, {{1, 0}, 3}), "", "", 0, "", 0, false, "", ""},
      {"still dragging", 13, TextSelection{true, {{0, 0}, 0}, {{0, 0}, 5}, true}, "", "", 0, "", 0,
       false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each row, so no draft, toast or field text carries over.
    ComposerWindow w;
    // Must be set before the first draw, since the bar takes its size from the settings while it
    // is rendered.
    w.view->settings.ui_font_size = c.ui_size;
    w.draw(w.surface(c.selection));
    EXPECT_EQ(w.width("korvo-md-bar-files"), c.bar_width);
    // Called even when no bar was drawn: md_begin_note itself has to refuse equal ends and an
    // unfinished drag.
    w.begin(w.surface(c.selection));
    // The second draw is what puts the composer on screen, now with the selection gone as after a
    // real "Add note".
    w.draw(w.surface({}));
    EXPECT_EQ(w.notes().md_draft.has_value(), !c.caption.empty());
    if (c.caption.empty()) continue;
    EXPECT_EQ(w.caption(), c.caption);
    EXPECT_EQ(w.width("korvo-md-composer"), c.composer_width);
    EXPECT_FALSE(w.canvas.bounds("korvo-md-bar-files")) << "the composer instead of the bar";
    EXPECT_TRUE(md_notes_view::composer_visible(*w.view));
    if (!c.typed.empty()) w.type(c.typed);
    if (!c.chord.empty()) w.key(c.chord);
    // Enter on blank text and Shift+Enter keep the draft; Escape drops it. Rows without a chord
    // just keep what "Add note" made.
    EXPECT_EQ(w.notes().md_draft.has_value(), c.open_after);
    EXPECT_EQ(w.field(), c.field_after);
    EXPECT_EQ(w.last_toast(), c.toast);
    // None of the chords may save: blank text is refused, and the other two are not a save.
    EXPECT_TRUE(md_notes_view::md_store(*w.view).notes.empty());
  }
}

TEST(NotesComposer, AddNoteTakesTheQuoteAndLinesAndClearsTheSelectionAndField) {
  ComposerWindow w;
  // Leftover text, so that the empty field below shows that "Add note" cleared it.
  w.type("old text");
  selections_cleared = 0;
  w.begin(w.surface(kAllThree));
  ASSERT_TRUE(w.notes().md_draft);
  // The quote runs in document order although the drag went upwards. Markers are gone, and blocks
  // are parted by a blank line where the source has a single line feed.
  EXPECT_EQ(w.notes().md_draft->quote, "Setup\n\nRun make twice.\n\nThen stop.");
  EXPECT_EQ(w.notes().md_draft->lines, (std::pair<std::uint32_t, std::uint32_t>{12, 14}));
  EXPECT_EQ(w.field(), "");
  EXPECT_EQ(selections_cleared, 1);
  w.type("  Say why.\n");
  w.key("enter");
  EXPECT_FALSE(w.notes().md_draft);
  // Reads the table itself rather than the window's store, which shows that Enter wrote the note
  // out.
  auto db = korvo_db::Db::at(w.f.config_dir());
  auto held = db.conn();
  auto st = held->prepare("SELECT first_line, last_line, quote, body, path FROM md_notes");
  ASSERT_TRUE(st->step().value());
  EXPECT_EQ(st->column_int64(0), 12);
  EXPECT_EQ(st->column_int64(1), 14);
  EXPECT_EQ(st->column_text(2), "Setup\n\nRun make twice.\n\nThen stop.");
  EXPECT_EQ(st->column_text(3), "Say why.");
  EXPECT_EQ(st->column_text(4), "a.md");
  // The first note of an empty store gets id 1, and saving ticks it even without a send.
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{1}));
}

TEST(NotesComposer, CopyPutsThePlainTextOnTheClipboard) {
  ComposerWindow w;
  auto desktop = std::make_shared<testing::RecordingDesktop>();
  // Swapped in before the copy, so the text lands in a list the test can read.
  w.view->desktop = desktop;
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    md_notes_view::copy_md_selection(v, cx, w.surface(kHeading));
    md_notes_view::copy_md_selection(v, cx, w.surface(md_selection({{1, 0}, 2}, {{1, 0}, 2})));
  });
  // Compares the whole list, so a second write, even an empty one, would fail here.
  EXPECT_EQ(desktop->clipboard, std::vector<std::string>{"Setup"}) << "equal ends copy nothing";
  EXPECT_EQ(w.last_toast(), "Copied");
}

TEST(NotesComposer, SaveAndSendTicksOnlyTheNewNoteAndOpensTheList) {
  ComposerWindow w;
  w.begin(w.surface(kHeading));
  // The three saves get ids 1, 2 and 3 in turn, which the tick sets below rely on.
  w.type("first");
  w.save(false);
  w.begin(w.surface(kAllThree));
  w.type("second");
  w.save(false);
  // A plain save adds its tick to those already there and leaves the list closed.
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{1, 2}));
  EXPECT_FALSE(w.notes().md_list_open);
  w.begin(w.surface(kHeading));
  w.type("third");
  w.save(true);
  // With send on, the ticks of 1 and 2 are dropped although their notes stay.
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{3}));
  EXPECT_TRUE(w.notes().md_list_open);
  w.draw(w.surface({}));
  // All three notes are on a.md and one is ticked, hence "1 of 3".
  EXPECT_NE(w.canvas.text("korvo-md-notes-list").value_or("").find("1 of 3 to send"),
            std::string::npos);
}

TEST(NotesComposer, ThePencilEditsInPlaceAndADeletedNotesEditChangesNothing) {
  ComposerWindow w;
  auto& store = md_notes_view::md_store(*w.view);
  // Note 4 was already sent to "builder", so the edit has a mark to remove; note 5 is there to be
  // deleted during its own edit.
  store.notes = {{4, "local", "a.md", std::pair{12u, 14u}, "q", "old", "builder"},
                 {5, "local", "a.md", std::nullopt, "r", "other", std::nullopt}};
  store.next_id = 6;
  const NoteTarget a{"local", "a.md"};
  // The pencils sit in the list card, so it must be open for the click to find one.
  w.notes().md_list_open = true;
  w.draw(w.surface({}));
  // Goes through the rendered button and dispatch, which supplies the surface and the target.
  w.canvas.click("korvo-md-edit-4");
  w.draw(w.surface({}));
  EXPECT_EQ(w.caption(), "EDIT NOTE \u00b7 LINES 12\u201314");
  EXPECT_TRUE(w.canvas.bounds("korvo-md-notes-list")) << "the composer opens over the list";
  EXPECT_EQ(w.field(), "old");
  w.type("new ");
  w.save(false);
  // Opens a separate store from the database, so the checks below see what was saved and not what
  // the window holds.
  const auto fresh = md_notes::NoteStore::open(korvo_db::Db::at(w.f.config_dir()), "/nonexistent");
  ASSERT_EQ(fresh.notes.size(), 2u);
  EXPECT_EQ(fresh.notes[0].id, 4u);
  EXPECT_EQ(fresh.notes[0].body, "new");
  EXPECT_EQ(fresh.notes[0].quote, "q");
  EXPECT_FALSE(fresh.notes[0].sent_to);
  // An edit keeps its note's id and takes no new one, so the counter stays at 6.
  EXPECT_EQ(fresh.next_id, 6u);

  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    // The draft for note 5 is opened first and its note deleted under it, so the save below looks
    // for an id that is gone.
    md_notes_view::md_edit_note(v, cx, 5, NoteSurface::Files, a);
    md_notes_view::md_delete_note(v, cx, 5);
  });
  // Empties the set so that any tick found afterwards must come from the failed save.
  w.notes().md_ticked.clear();
  w.type("too late");
  w.save(false);
  // Only note 4 is left: the late text neither brings note 5 back nor makes a new one.
  EXPECT_EQ(md_notes_view::md_store(*w.view).notes.size(), 1u);
  EXPECT_TRUE(w.notes().md_ticked.empty());
  // The composer closes even though there was nothing to save into.
  EXPECT_FALSE(w.notes().md_draft);
}

TEST(NotesComposer, ADraftStaysWithTheFileItWasBegunOn) {
  ComposerWindow w;
  w.begin(w.surface(kHeading, "a.md"));
  // The draft is for a.md, so with b.md drawn on the same surface notes_bar takes the branch for
  // the selection bar.
  w.draw(w.surface(kAllThree, "b.md"));
  EXPECT_FALSE(w.canvas.bounds("korvo-md-composer")) << "no composer over b.md";
  EXPECT_TRUE(w.canvas.bounds("korvo-md-bar-files")) << "b.md keeps its selection bar";
  EXPECT_FALSE(md_notes_view::composer_visible(*w.view));
  EXPECT_FALSE(md_notes_view::composer_holds_keys(*w.view)) << "Enter does not save on b.md";

  w.draw(w.surface({}, "a.md"));
  EXPECT_TRUE(w.canvas.bounds("korvo-md-composer"));
  // The draft survived the visit to b.md, so drawing a.md again is enough to give the composer the
  // keys back.
  EXPECT_TRUE(md_notes_view::composer_holds_keys(*w.view));
  w.type("on a");
  w.draw(w.surface({}, "b.md"));  // the save comes after b.md is back on screen
  // Calls the save directly, past the key routing. The file comes from the target stored in the
  // draft, not from what is on screen.
  w.save(false);
  const auto& notes = md_notes_view::md_store(*w.view).notes;
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].path, "a.md");
  EXPECT_EQ(notes[0].quote, "Setup");
}

TEST(NotesComposer, TheOtherSurfaceKeepsItsBarAndItsAddNoteTakesTheDraft) {
  ComposerWindow w;
  w.begin(w.surface(kHeading, "a.md", NoteSurface::Changes));
  // Same file, other surface: the draft belongs to Changes, so Files offers its own bar.
  w.draw(w.surface(kAllThree, "a.md", NoteSurface::Files));
  EXPECT_TRUE(w.canvas.bounds("korvo-md-bar-files"));
  EXPECT_FALSE(w.canvas.bounds("korvo-md-composer"));
  w.canvas.click("korvo-md-bar-files-note");
  ASSERT_TRUE(w.notes().md_draft);
  // There is one draft per window. The click on Files replaced the one from Changes, with the
  // lines of the new selection.
  EXPECT_EQ(w.notes().md_draft->surface, NoteSurface::Files);
  EXPECT_EQ(w.notes().md_draft->lines, (std::pair<std::uint32_t, std::uint32_t>{12, 14}));

  // Gives a.md a note, so the missing pill below is due to the empty path and not to an empty
  // store.
  md_notes_view::md_store(*w.view).notes = {{1, "local", "a.md", std::nullopt, "q", "b", {}}};
  // An empty path gives no target, and notes_bar returns before it looks at draft, selection or
  // notes.
  w.draw(w.surface(kAllThree, ""));
  EXPECT_FALSE(w.canvas.bounds("korvo-md-composer"));
  EXPECT_FALSE(w.canvas.bounds("korvo-md-bar-files"));
  EXPECT_FALSE(w.canvas.bounds("korvo-md-pill-files")) << "no document: nothing";
}

}  // namespace
}  // namespace korvo::gui
