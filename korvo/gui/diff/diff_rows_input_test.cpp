// The diff body's rows in a test window: what clicks and the add-note button do.
#include <gtest/gtest.h>

#include "korvo/gui/diff/diff_rows.h"
#include "korvo/gui/diff/view_test_support.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;

// Each case starts with the cursor on row 1, so the result shows both the move and where the
// anchor came from. Shift-click on row 8 leaves the cursor at 8 and `range_anchor` at 1, the row
// the cursor was on before the click.
TEST(DiffRows, ClicksMoveTheCursorAndShiftStartsARange) {
  const struct {
    const char* name;
    bool split;
    std::string target;
    korvo_ui::Modifiers held;
    std::size_t cursor;
    NoteSide side;
    bool range;
  } kCases[] = {
      {"a deletion row puts the cursor on the old side", false, "korvo-diff-row-4", {}, 4,
       NoteSide::Old, false},
      {"an addition row on the new side", false, "korvo-diff-row-5", {}, 5, NoteSide::New, false},
      {"shift-click anchors at the old cursor", false, "korvo-diff-row-8", {.shift = true}, 8,
       NoteSide::New, true},
      // Split: entry 2 holds nothing on the left and the addition (row 2) on the right.
      {"a pair with an empty left side selects the right line", true, "korvo-diff-row-2", {}, 2,
       NoteSide::New, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ViewWindow w(c.split ? state_with({listed(Layer::Worktree, "a.txt")},
                                                    {hunk(1, 1, {" 1", "+2", " 3"})})
                                       : changed_lines());
    w.split = c.split;
    w.state.cursor = 1;
    w.t.draw();
    w.t.click(c.target, korvo_ui::MouseButton::Left, c.held);
    EXPECT_EQ(w.state.cursor, c.cursor);
    EXPECT_EQ(w.state.active_side, c.side);
    EXPECT_EQ(w.state.range_active, c.range);
    if (c.range) {
      EXPECT_EQ(w.state.range_anchor, 1u);
      // A click without shift must end the range as well as move the cursor, or the old anchor
      // would stretch a range to the new row.
      w.t.click("korvo-diff-row-2");
      EXPECT_FALSE(w.state.range_active) << "a plain click ends it";
    }
  }
}

// Button ids count two halves to a row: row 8's is 2 × 8 = 16, and 18 belongs to row 9. The button
// is in the frame before any hover, with opacity 0, so its style can be read then.
TEST(DiffRows, TheAddButtonShowsOnItsHoveredRowAndBeginsOneNoteOverTheRange) {
  ViewWindow w(changed_lines());
  w.state.cursor = 6;
  w.state.range_active = true;
  w.state.range_anchor = 10;
  w.t.draw();
  EXPECT_EQ(w.t.window().painted_style_of("korvo-diff-add-16")->opacity_factor, 0);
  w.t.hover("korvo-diff-row-8");
  EXPECT_EQ(w.t.window().painted_style_of("korvo-diff-add-16")->opacity_factor, 1);
  EXPECT_EQ(w.t.window().painted_style_of("korvo-diff-add-18")->opacity_factor, 0)
      << "only the hovered row's";

  w.t.click("korvo-diff-add-16");
  EXPECT_EQ(w.commands, (std::vector<std::string>{"note"})) << "the row's click did not run";
  EXPECT_EQ(w.outer_presses, 0) << "the press went no further";
  ASSERT_TRUE(w.state.composer.open);
  EXPECT_EQ(w.state.composer.start_line, 5u) << "rows 6 to 10 are lines 5 to 9";
  EXPECT_EQ(w.state.composer.end_line, 9u);
}

}  // namespace
}  // namespace korvo::gui::diff
