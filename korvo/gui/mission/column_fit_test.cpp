/*
 * Pins the widths at which columns appear, disappear or give way to the detail pane. Most cases
 * sit exactly on a limit or one pixel below it, so a changed column width or a changed order of
 * trying shows up here. Pane cases are mostly stated as equal to a narrower page without a pane.
 */
#include "korvo/gui/mission/column_fit.h"

#include <gtest/gtest.h>

namespace korvo::gui::mission {
namespace {

// The arguments follow the order of ColumnFit's fields, since the aggregate is filled by position.
// That is not the order in which the columns are tried.
ColumnFit flags(bool number, bool state, bool model, bool tokens, bool context, bool cost) {
  return ColumnFit{number, state, model, tokens, context, cost, false};
}

TEST(FitColumns, AddsOptionalColumnsInOrderWhileTheyFit) {
  // At f = 13 the base is 100 + 92 + 144 = 336.
  const struct {
    const char* name;
    float width;
    ColumnFit fit;
  } kCases[] = {
      {"too narrow for any", 367, flags(false, false, false, false, false, false)},
      {"# alone", 368, flags(true, false, false, false, false, false)},
      // 452 used: CONTEXT 532, STATE 530, TOKENS 524 and COST 536 each miss on their own.
      {"# and MODEL", 500, flags(true, false, true, false, false, false)},
      {"CONTEXT next", 532, flags(true, false, true, false, true, false)},
      {"then STATE", 610, flags(true, true, true, false, true, false)},
      {"everything", 2000, flags(true, true, true, true, true, true)},
  };
  // With everything shown the table needs 610 + 72 + 84 = 766, so 2000 leaves ample room.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fit_columns(c.width, 13, false, 0), c.fit);
  }
}

TEST(FitColumns, SkippedColumnDoesNotStopSmallerOnes) {
  // 368 used after "#": MODEL (452), CONTEXT (448) and STATE (446) miss, TOKENS (440) fits.
  EXPECT_EQ(fit_columns(440, 13, false, 0), flags(true, false, false, true, false, false));
}

TEST(FitColumns, TheDetailPaneTakesItsSpringShareAndStacksWhenTooNarrow) {
  // The pane is 340 wide at f = 13.
  EXPECT_EQ(fit_columns(840, 13, true, 1), fit_columns(500, 13, false, 0));
  // 840 − 0.5 * 340 = 670.
  EXPECT_EQ(fit_columns(840, 13, true, 0.5f), fit_columns(670, 13, false, 0))
      << "half open takes half its width";
  EXPECT_EQ(fit_columns(840, 13, false, 1), fit_columns(840, 13, false, 0))
      << "a pane that is not wanted takes nothing";
  EXPECT_FALSE(fit_columns(676, 13, true, 0).stacked) << "676 − 340 = 336, the base";
  // 675 − 340 = 335 is one short of the base. The full pane decides this, so the page is stacked
  // even while the spring is still at 0.
  const ColumnFit stacked = fit_columns(675, 13, true, 0);
  EXPECT_TRUE(stacked.stacked);
  EXPECT_FALSE(stacked.number || stacked.model);
}

TEST(FitColumns, SizesFollowTheFontAndNeverGoBelowEightPixels) {
  // 13 − 8 = 5 and 4 − 1 = 3 are both raised to 8.
  EXPECT_EQ(sized(13, -8), 8);
  EXPECT_EQ(sized(4, -1), 8);
  EXPECT_EQ(detail_pane_width(13), 340);
  // At f = 20 the base is 107 + 99 + 151 = 357; "#" is 39.
  EXPECT_FALSE(fit_columns(395, 20, false, 0).number);
  EXPECT_TRUE(fit_columns(396, 20, false, 0).number);
}

}  // namespace
}  // namespace korvo::gui::mission
