// korvo/gui/diff/changes_display_test.cpp — the Changes page's display list inside a main
// window: steady frames build nothing until a note arrives, the cursor and the note editor are
// scrolled into view, and the fields take the window's theme and interface size.
#include "korvo/gui/diff/changes_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "korvo/gui/diff/changes_page_test_support.h"
#include "korvo/gui/diff/changes_rows.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using diff::testing::listed;
using diff::testing::state_with;
using diff_model::Layer;
using testing::ChangesPageWindow;

// A hunk of `lines` context lines, numbered from 1.
diff::testing::Hunk long_hunk(std::uint32_t lines) {
  // The header is only a label. The lines below carry their own numbers, so the hunk's length is
  // whatever the caller asks for.
  diff::testing::Hunk h;
  h.header = "@@ long @@";
  for (std::uint32_t n = 1; n <= lines; ++n) {
    diff::testing::DiffLine line;
    line.text = "line " + std::to_string(n);
    line.kind = diff::testing::LineKind::Context;
    // A context line stands on both sides of the diff, so it takes the same number twice.
    line.old_line = n;
    line.new_line = n;
    h.lines.push_back(std::move(line));
  }
  return h;
}

// The range is half-open and belongs to the last drawn frame, so call this after a draw. `entry`
// counts display entries, not diff rows.
bool on_screen(ChangesPageWindow& w, std::size_t entry) {
  const auto [first, last] = w.view().pages.get<diff::ChangesView>().rows.visible_range();
  return entry >= first && entry < last;
}

TEST(ChangesPage, SteadyFramesBuildTheDisplayListOnlyWhenANoteArrives) {
  ChangesPageWindow w;
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {long_hunk(40)},
                           {diff::testing::note("A", 3, 3)});
  w.page.draw();
  // Taken after the first draw, so that the initial build is not counted against the steady
  // frames.
  const auto built = w.changes().display_generation;
  EXPECT_EQ(w.view().pages.get<diff::ChangesView>().rows.item_count(), 42u)
      << "header, 40 lines, the note";
  for (int frame = 0; frame < 100; ++frame) w.page.draw();
  EXPECT_EQ(w.changes().display_generation, built) << "100 steady frames build nothing";

  // The next list brings a second note on the same file.
  diff_model::ChangeList list = *w.changes().changes;
  // The list is a copy of the one already shown, so the second note is the only change that can
  // cause the build counted below.
  diff_model::apply_change_list(w.changes(), std::move(list),
                                {diff::testing::note("A", 3, 3), diff::testing::note("B", 9, 9)});
  // One of these frames has to build; the others show that the arrival is not built again on each
  // draw.
  for (int frame = 0; frame < 10; ++frame) w.page.draw();
  EXPECT_EQ(w.changes().display_generation, built + 1) << "one build for the arrival";
  EXPECT_EQ(w.view().pages.get<diff::ChangesView>().rows.item_count(), 43u);
}

TEST(ChangesPage, TheCursorAndTheNoteEditorAreScrolledIntoView) {
  ChangesPageWindow w(700);
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {long_hunk(300)});
  w.page.draw();
  EXPECT_TRUE(on_screen(w, 1)) << "a new diff starts at the top";
  w.changes().cursor = 250;
  w.changes().scroll_to_cursor = true;
  w.page.draw();
  // A cursor is a diff row, and notes or headers shift rows in the display list, so row 250 is
  // mapped before the check.
  EXPECT_TRUE(on_screen(w, w.changes().display_list->row_to_display[250]));

  w.run(diff::NoteStarted{{280, diff_model::NoteSide::New, false}});
  ASSERT_TRUE(w.changes().composer.open);
  // Opening the editor takes two draws: this one must ask for another frame, and only after the
  // second is the position checked.
  w.page.draw();
  EXPECT_TRUE(w.page.window().frame_requested()) << "the editor is revealed once more";
  w.page.draw();
  // Read after the last draw, because a draw may replace the display list.
  const auto& rows = w.changes().display_list->rows;
  const auto editor = std::ranges::find_if(rows, [](const diff_model::DisplayRow& row) {
    return std::holds_alternative<diff_model::EditorEntry>(row);
  });
  // Stops the test here when no editor entry exists, since the index below would then be past the
  // end.
  ASSERT_NE(editor, rows.end());
  EXPECT_TRUE(on_screen(w, static_cast<std::size_t>(editor - rows.begin())));
  EXPECT_TRUE(w.has("korvo-diff-editor"));
}

TEST(ChangesPage, TheFieldsTakeTheWindowsThemeAndInterfaceSize) {
  ChangesPageWindow w;
  // Both values are changed before the first draw, and the fields are compared only after it, so
  // the draw has to carry them over.
  w.view().settings.ui_font_size = 17;
  w.view().theme.panel_fg = style::Rgba{0.1f, 0.2f, 0.3f, 1};
  w.page.draw();
  for (const auto* field : {&*w.view().pages.get<diff::ChangesWindow>().change_note,
                            &*w.view().pages.get<diff::ChangesWindow>().changes_filter}) {
    EXPECT_FLOAT_EQ(field->font_size, 17);
    EXPECT_FLOAT_EQ(field->line_height, 17 * text_input::kLineHeightFactor);
    EXPECT_EQ(field->theme.panel_fg, w.view().theme.panel_fg);
  }
}

}  // namespace
}  // namespace korvo::gui
