#include "korvo/gui/tab_renumber.h"

#include <gtest/gtest.h>

#include <array>

namespace korvo::gui {
namespace {

TEST(RenumberTab, MovesOneTabAndShiftsTheOnesBetween) {
  const struct {
    std::uint16_t from, to;
    std::array<std::uint16_t, 4> after;  // the new numbers of old tabs 1..4
  } kCases[] = {
      {1, 3, {3, 1, 2, 4}}, {4, 2, {1, 3, 4, 2}}, {2, 2, {1, 2, 3, 4}},
      {1, 4, {4, 1, 2, 3}}, {4, 1, {2, 3, 4, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    for (std::uint16_t n = 1; n <= 4; ++n) {
      EXPECT_EQ(renumber_tab(n, c.from, c.to), c.after[n - 1]) << "old tab " << n;
    }
  }
}

TEST(RenumberTab, PendingFocusFollowsTheSameRule) {
  const struct {
    std::uint16_t focus, from, to, after;
  } kCases[] = {
      {1, 1, 3, 3},                // on the moved tab: follows it
      {2, 1, 3, 1},                // between the two numbers: shifts by one
      {4, 1, 3, 4},                // outside: unchanged
      {3, 4, 2, 4}, {9, 4, 2, 9},  // a number beyond the tabs stays
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(renumber_tab(c.focus, c.from, c.to), c.after);
  }
}

TEST(TabSlideOffsets, CarriesDisplacedTabsFromWhereTheyWereDrawn) {
  // Three tabs 100 px wide with 4 px gaps from x = 10; the middle one still slides by 3 px.
  const TabPlace before[] = {{10, 0, 100}, {117, 3, 100}, {218, 0, 100}};
  // Tab 1 moves to 3: the new order is old tabs 2, 3, 1.
  const std::size_t after[] = {1, 2, 0};
  auto offsets = tab_slide_offsets(before, after);
  ASSERT_EQ(offsets.size(), 3u);
  EXPECT_FLOAT_EQ(*offsets[0], 10 - 218.0f);  // new left 218
  EXPECT_FLOAT_EQ(*offsets[1], 117 - 10.0f);  // drawn at 117, new left 10
  EXPECT_FLOAT_EQ(*offsets[2], 218 - 114.0f);
}

TEST(TabSlideOffsets, NoSlideUnderHalfAPixel) {
  const TabPlace before[] = {{0, 0, 50}, {50.4f, 0, 50}, {100.6f, 0, 50}};
  // The first two swap; the third keeps its place, 0.2 px off the new layout.
  const std::size_t after[] = {1, 0, 2};
  auto offsets = tab_slide_offsets(before, after);
  ASSERT_TRUE(offsets[0] && offsets[1]);
  EXPECT_FALSE(offsets[2]);  // 100.6 − 100.8: under 0.5 px
  EXPECT_FALSE(tab_slide_offsets(before, std::array<std::size_t, 3>{0, 1, 2})[1]);

  const TabPlace one[] = {{5, 0, 80}};
  EXPECT_FALSE(tab_slide_offsets(one, std::array<std::size_t, 1>{0})[0]);
  EXPECT_TRUE(tab_slide_offsets({}, {}).empty());
}

}  // namespace
}  // namespace korvo::gui
