// The Changes view's arrangement by width, font size, stored list width and layout mode.
#include "korvo/gui/diff/page_layout.h"

#include <gtest/gtest.h>

namespace korvo::gui::diff {
namespace {

using diff_model::DiffLayout;

// Runs arrange_page once per row at font size 13, which makes the default list 13 + 267 = 280 px
// wide.
TEST(PageLayout, ArrangementByWidthStoredListWidthAndLayout) {
  struct Case {
    const char* name;
    float width;
    std::optional<float> stored;
    DiffLayout layout;
    bool side;
    float list;
    bool split;
  };
  // At 1000 px a stored 900 is cut to 1000 - 360 = 640, while at 640 px the same rule leaves 280
  // of a stored 500. The row with a list of 180 stays unified under Auto because (1000 - 180 - 80)
  // / 2 / 7.2 is about 51 columns, short of 56.
  const Case cases[] = {
      {"639 stacks", 639, std::nullopt, DiffLayout::Auto, false, 0, false},
      {"640 beside", 640, std::nullopt, DiffLayout::Auto, true, 280, false},
      {"700 default 280, unified", 700, std::nullopt, DiffLayout::Auto, true, 280, false},
      {"a stored 100 shows 180", 1000, 100.0f, DiffLayout::Auto, true, 180, false},
      {"a stored 900 leaves 360", 1000, 900.0f, DiffLayout::Auto, true, 640, false},
      {"narrow page keeps 180", 640, 500.0f, DiffLayout::Auto, true, 280, false},
      {"wide Auto splits", 1400, std::nullopt, DiffLayout::Auto, true, 280, true},
      {"Split forces halves", 639, std::nullopt, DiffLayout::Split, false, 0, true},
      {"Stack never splits", 1400, std::nullopt, DiffLayout::Stack, true, 280, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageArrangement a = arrange_page(c.width, 13, c.stored, c.layout);
    EXPECT_EQ(a.side_by_side, c.side);
    EXPECT_FLOAT_EQ(a.list_width, c.list);
    EXPECT_EQ(a.split, c.split);
  }
}

TEST(PageLayout, AutoSplitsWhenEachHalfHoldsFiftySixColumns) {
  // S = 13: a column is 7.2 px, so the body beside a 280 px list needs 56 × 7.2 × 2 + 80 px.
  const float threshold = 280 + 80 + 2 * 56 * 7.2f;
  // The threshold comes to 1166.4 px; probing half a pixel to each side keeps the result
  // independent of float rounding at the exact limit.
  EXPECT_TRUE(arrange_page(threshold + 0.5f, 13, std::nullopt, DiffLayout::Auto).split);
  EXPECT_FALSE(arrange_page(threshold - 0.5f, 13, std::nullopt, DiffLayout::Auto).split);
}

}  // namespace
}  // namespace korvo::gui::diff
