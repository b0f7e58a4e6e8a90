// The notes' elements over a review: the pill, the list card's rows, ticks, "Tick all" and its
// two hints, and the agent rows, which carry the agent they showed.
#include "korvo/gui/md_notes_view/notes_bar.h"

#include <gtest/gtest.h>

#include "korvo_ui/harness.h"

namespace korvo::gui::md_notes_view {
namespace {

using md_notes::ExcerptNote;

// Unsent and on "local", so that with the path "a.md" it matches the target that `Bar::in` sets.
ExcerptNote note(std::uint64_t id, std::string path,
                 std::optional<std::pair<std::uint32_t, std::uint32_t>> lines = std::nullopt) {
  return ExcerptNote{id, "local", std::move(path), lines, "quoted", "body", std::nullopt};
}

// Two of the three notes are on a.md; note 2 on b.md is there to be filtered out. The inputs point
// into this object, and the window's render callback holds `this`, so a Bar must outlive both and
// must not be moved.
struct Bar {
  std::vector<ExcerptNote> notes = {note(1, "a.md", std::pair{2u, 2u}), note(2, "b.md"),
                                    note(3, "a.md", std::pair{4u, 6u})};
  std::set<std::uint64_t> ticked;
  std::vector<SendAgent> agents = {{"%1", "claude", "Claude", "", "idle"},
                                   {"%2", "codex", "Codex", "other", "working"}};
  std::vector<NotesAction> actions;
  NotesBarInputs in(bool open) {
    NotesBarInputs i;
    i.target = NoteTarget{"local", "a.md"};
    i.notes = notes;
    i.ticked = &ticked;
    i.list_open = open;
    i.agents = agents;
    // Clicks are only recorded. No note or tick changes, so a later click in a test still sees the
    // state that was first drawn.
    i.on = [this](const NotesAction& a, korvo_ui::EventContext&) { actions.push_back(a); };
    return i;
  }
  // The callback builds fresh inputs at each draw, so a change to the Bar's fields would show at
  // the next one. `open` is fixed for the window's life.
  std::unique_ptr<korvo_ui::TestWindow> draw(bool open) {
    auto w = std::make_unique<korvo_ui::TestWindow>(QSizeF(800, 900));
    w->set_root_render([this, open](korvo_ui::Window&) {
      korvo_ui::Element root = korvo_ui::div().size_full().flex().flex_col();
      for (auto& e : render_bar(in(open))) root.child(std::move(e));
      return root;
    });
    w->draw();
    return w;
  }
};

TEST(NotesBar, NothingWithoutATargetOrNotesOfItsFile) {
  Bar bar;
  auto in = bar.in(false);
  in.target.reset();
  EXPECT_TRUE(render_bar(in).empty());
  // Same path, different endpoint: the path alone must not be enough to match.
  in.target = NoteTarget{"box", "a.md"};
  EXPECT_TRUE(render_bar(in).empty()) << "another endpoint's file";
}

TEST(NotesBar, ThePillCountsTheFilesNotesAndOpensTheList) {
  Bar bar;
  auto w = bar.draw(false);
  // 2 and not 3, as the note on b.md is not counted.
  EXPECT_EQ(w->text("korvo-md-pill-files").value_or(""), "Notes \u00b7 2");
  w->click("korvo-md-pill-files");
  ASSERT_EQ(bar.actions.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<OpenList>(bar.actions[0]));
}

TEST(NotesBar, TheListShowsRowsTicksAndHints) {
  struct Case {
    const char* what;
    std::set<std::uint64_t> ticked;
    bool agents;
    std::string summary, tick_all, hint;
  };
  // In "some ticked" the set is 3 and 2, but 2 belongs to b.md, so the summary must say 1 of 2.
  // "No agents" has a tick, so its hint cannot come from the tick count.
  const std::vector<Case> cases = {
      {"nothing ticked", {}, true, "0 of 2 to send", "Tick all", "Tick the notes to send first."},
      {"some ticked", {3, 2}, true, "1 of 2 to send", "Tick all", ""},
      {"all ticked", {1, 3}, true, "2 of 2 to send", "Untick all", ""},
      {"no agents",
       {1},
       false,
       "1 of 2 to send",
       "Tick all",
       "No live agent. Start one in a pane, then send."},
  };
  for (const Case& c : cases) {
    // A new Bar for each case, so that ticks and removed agents do not carry over.
    Bar bar;
    bar.ticked = c.ticked;
    if (!c.agents) bar.agents.clear();
    auto w = bar.draw(true);
    const std::string all = w->text("korvo-md-notes-list").value_or("");
    EXPECT_NE(all.find("NOTES \u00b7 2"), std::string::npos) << c.what;
    EXPECT_NE(all.find(c.summary), std::string::npos) << c.what << ": " << all;
    EXPECT_EQ(w->text("korvo-md-tick-all").value_or(""), c.tick_all) << c.what;
    if (!c.hint.empty()) {
      EXPECT_NE(all.find(c.hint), std::string::npos) << c.what;
    }
    // Checked both ways: the tick hint must be there in its own case and absent in all the others,
    // which the search above would not notice.
    EXPECT_EQ(all.find("Tick the notes to send first.") != std::string::npos,
              c.hint == "Tick the notes to send first.")
        << c.what;
    EXPECT_TRUE(w->bounds("korvo-md-tick-1") && w->bounds("korvo-md-delete-3")) << c.what;
    EXPECT_FALSE(w->bounds("korvo-md-tick-2")) << c.what << ": another file's note";
    // The second agent's row is drawn even while nothing is ticked; it is missing only when there
    // are no agents.
    EXPECT_EQ(w->bounds("korvo-md-agent1").has_value(), c.agents) << c.what;
  }
}

TEST(NotesBar, ClicksNameTheirNoteAndTheAgentTheRowShowed) {
  Bar bar;
  // One tick is needed for the agent rows to take clicks at all.
  bar.ticked = {1};
  auto w = bar.draw(true);
  w->click("korvo-md-tick-3");
  w->click("korvo-md-delete-1");
  w->click("korvo-md-tick-all");
  w->click("korvo-md-agent1");
  w->click("korvo-md-notes-close");
  ASSERT_EQ(bar.actions.size(), 5u);
  EXPECT_EQ(std::get<ToggleTick>(bar.actions[0]).id, 3u);
  EXPECT_EQ(std::get<DeleteNote>(bar.actions[1]).id, 1u);
  // Still false after the click on note 3's box: the click was only recorded, so one of two notes
  // is ticked and the button says "Tick all".
  EXPECT_FALSE(std::get<TickAll>(bar.actions[2]).all_were_ticked);
  const SendTo& send = std::get<SendTo>(bar.actions[3]);
  // Rows count from 0, so "korvo-md-agent1" is the second agent, with pane "%2".
  EXPECT_EQ(send.index, 1u);
  EXPECT_EQ(send.agent.pane, "%2");
  EXPECT_EQ(send.endpoint, "local");
  EXPECT_TRUE(std::holds_alternative<CloseList>(bar.actions[4]));
}

// Counterpart of the test above: the same rows with no ticks have no click handler, so nothing is
// recorded.
TEST(NotesBar, AgentRowsDoNothingWhileNothingIsTicked) {
  Bar bar;
  auto w = bar.draw(true);
  w->click("korvo-md-agent0");
  EXPECT_TRUE(bar.actions.empty());
}

// Goes through count and label together: empty and all-white text give 0, which takes the plural,
// and runs of mixed white space separate words only once.
TEST(NotesBar, WordsAreRunsOfNonWhiteSpace) {
  const struct {
    std::string_view text;
    std::string label;
  } kCases[] = {{"", "0 words"},
                {"one", "1 word"},
                {"  one\n\ttwo  three ", "3 words"},
                {"a-b,c d", "2 words"},
                {"\n\n", "0 words"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(words_label(word_count(c.text)), c.label);
  }
}

TEST(NotesBar, TheSelectionBarTheComposerAndThePencilHandBackTheirClicks) {
  Bar bar;
  auto in = bar.in(true);
  // Set by hand, as no real selection is behind it. It stays set for the whole test, so the later
  // draw has both a selection and a draft.
  in.selection_words = 1;
  in.surface = NoteSurface::Changes;
  auto w = std::make_unique<korvo_ui::TestWindow>(QSizeF(900, 900));
  // Captures `in` by reference, so the draft and the field set further down show at the next
  // `draw` without a new window.
  w->set_root_render([&](korvo_ui::Window&) {
    korvo_ui::Element root = korvo_ui::div().size_full().flex().flex_col();
    for (auto& e : render_bar(in)) root.child(std::move(e));
    return root;
  });
  w->draw();
  EXPECT_NE(w->text("korvo-md-bar-diff").value_or("").find("1 word"), std::string::npos);
  w->click("korvo-md-bar-diff-copy");
  w->click("korvo-md-bar-diff-note");
  w->click("korvo-md-edit-3");

  // The draft's own target is empty and the composer still shows: `render_bar` does not compare it
  // with the file, so choosing a draft that fits is up to the caller.
  const NoteDraft draft{NoteDraft::New{}, "quoted", std::nullopt, NoteSurface::Changes, {}};
  in.draft = &draft;
  in.composer_field = [] { return korvo_ui::div().id("field"); };
  w->draw();
  EXPECT_FALSE(w->bounds("korvo-md-bar-diff")) << "the composer instead of the bar";
  EXPECT_TRUE(w->bounds("field"));
  EXPECT_TRUE(w->bounds("korvo-md-notes-list")) << "with the list below it";
  w->click("korvo-md-note-cancel");
  w->click("korvo-md-note-save");
  w->click("korvo-md-note-save-send");
  // Three clicks from the first draw and three from the second, in the order they were made.
  ASSERT_EQ(bar.actions.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<CopySelection>(bar.actions[0]));
  EXPECT_TRUE(std::holds_alternative<AddNote>(bar.actions[1]));
  EXPECT_EQ(std::get<EditNote>(bar.actions[2]).id, 3u);
  EXPECT_TRUE(std::holds_alternative<CancelNote>(bar.actions[3]));
  EXPECT_FALSE(std::get<SaveNote>(bar.actions[4]).send);
  EXPECT_TRUE(std::get<SaveNote>(bar.actions[5]).send);
}

TEST(NotesBar, RowCaptions) {
  ExcerptNote n = note(1, "a.md", std::pair{12u, 12u});
  EXPECT_EQ(row_caption(n), "line 12");
  // Each step changes the same note, so the last caption also shows that clearing lines and agent
  // leaves nothing of them behind.
  n.lines = std::pair{12u, 14u};
  n.sent_to = "Claude";
  EXPECT_EQ(row_caption(n), "lines 12\u201314 \u00b7 sent to Claude");
  n.lines.reset();
  n.sent_to.reset();
  EXPECT_EQ(row_caption(n), "excerpt");
}

}  // namespace
}  // namespace korvo::gui::md_notes_view
