// korvo_ui/list_state_test.cpp — the virtual list builds only the rows near the viewport, keeps
// its place across edits, and scrolls to items.
#include "korvo_ui/list_state.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

// Lists are drawn in a test window with fixed row heights, and the tests compare row bounds and
// ListState results with positions worked out by hand. The fixture's 400-pixel viewport holds 20
// rows of 20 pixels, and each 100-pixel overdraw margin holds 5 more. Positioning requests take
// effect at a draw, so the tests draw before they read bounds, whereas splice and reset move the
// top index at once.
constexpr float kRow = 20, kViewport = 400, kOverdraw = 100;

class VirtualList : public ::testing::Test {
 protected:
  VirtualList() : t(QSizeF(300, 600)), rows(10'000, kOverdraw) {
    t.set_root_render([this](Window&) {
      return div().child(
          list(rows,
               [this](std::size_t i, Window&) {
                 built.insert(i);
                 return div().id("row-" + std::to_string(i)).h(px(kRow)).child(std::to_string(i));
               })
              .id("list")
              .h(px(kViewport)));
    });
  }
  // Clearing first drops the rows of earlier draws, and the set counts a row once even if its
  // builder runs twice in a draw.
  std::size_t drawn() {
    built.clear();
    t.draw();
    return built.size();
  }
  TestWindow t;
  ListState rows;
  std::set<std::size_t> built;
};

TEST_F(VirtualList, BuildsOnlyTheVisibleRowsPlusTheOverdraw) {
  // (400 + 100) / 20 = 25 rows: at the start of the list there is nothing above to overdraw.
  EXPECT_EQ(drawn(), static_cast<std::size_t>((kViewport + kOverdraw) / kRow));
  EXPECT_EQ(*built.begin(), 0u);
  EXPECT_EQ(rows.visible_range(), (std::pair<std::size_t, std::size_t>{0, 20}));
  EXPECT_EQ(t.bounds("row-19")->y(), 19 * kRow);
  EXPECT_FALSE(t.bounds("row-30").has_value());
}

TEST_F(VirtualList, ScrollToItemShowsIt) {
  t.draw();
  rows.scroll_to_item(5000);
  std::size_t n = drawn();
  auto b = t.bounds("row-5000");
  ASSERT_TRUE(b.has_value());
  EXPECT_DOUBLE_EQ(b->y(), 0);
  // Overdraw above and below, never the whole list.
  EXPECT_LE(n, static_cast<std::size_t>((kViewport + 2 * kOverdraw) / kRow) + 1);
  EXPECT_TRUE(built.contains(4999));
}

TEST_F(VirtualList, WheelScrollsByPixelsAndStopsAtTheStart) {
  t.draw();
  // A negative wheel delta moves towards the end: 50 pixels pass rows 0 and 1 whole and 10 pixels
  // of row 2, which therefore starts at -10.
  t.scroll("list", QPointF(0, -50));
  EXPECT_EQ(rows.scroll_top().item, 2u);
  EXPECT_FLOAT_EQ(rows.scroll_top().offset, 10);
  EXPECT_DOUBLE_EQ(t.bounds("row-2")->y(), -10);
  // Far more than the 50 pixels scrolled so far, so the top has to stop at offset 0.
  t.scroll("list", QPointF(0, 500));
  EXPECT_EQ(rows.scroll_top().item, 0u);
  EXPECT_FLOAT_EQ(rows.scroll_top().offset, 0);
}

TEST_F(VirtualList, RevealingAnItemMovesTheListOnlyAsFarAsItNeeds) {
  struct Case {
    const char* what;
    std::size_t top;     // the top item before
    std::size_t reveal;
    double y;            // the revealed row's top after
  };
  // With row 100 at the top, rows 100 to 119 fill the viewport. Row 110 starts at 10 * 20 = 200
  // and stays there, while rows 120 and 150 both end up against the bottom edge, at 400 - 20 =
  // 380.
  const Case cases[] = {
      {"already on screen: stays", 100, 110, 10 * kRow},
      {"the last row on screen stays", 100, 119, 19 * kRow},
      {"below: at the bottom", 100, 150, kViewport - kRow},
      {"just below: one row on", 100, 120, kViewport - kRow},
      {"above: at the top", 100, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets its own top again, so none depends on where the previous reveal left the
    // list.
    rows.scroll_to_item(c.top);
    t.draw();
    rows.scroll_to_reveal_item(c.reveal);
    t.draw();
    const auto row = t.bounds("row-" + std::to_string(c.reveal));
    ASSERT_TRUE(row.has_value());
    EXPECT_DOUBLE_EQ(row->y(), c.y);
  }
  // Half scrolled past its top, the top row is brought back whole.
  rows.scroll_to_item(100);
  t.draw();
  // Half a row is 10 pixels, which leaves row 100 partly cut off and so not wholly visible.
  t.scroll("list", QPointF(0, -kRow / 2));
  t.draw();
  rows.scroll_to_reveal_item(100);
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-100")->y(), 0);
}

TEST(VirtualListReveal, ARowTallerThanTheViewportShowsItsTop) {
  TestWindow t(QSizeF(300, 600));
  ListState rows(5, 0);
  t.set_root_render([&](Window&) {
    return div().child(list(rows,
                            [](std::size_t i, Window&) {
                              return div().id("row-" + std::to_string(i)).h(px(i == 3 ? 1000 : 50));
                            })
                           .id("list")
                           .h(px(kViewport)));
  });
  t.draw();
  // Row 3 starts at 3 * 50 = 150 and is 1000 pixels tall, so aligning its bottom with the
  // viewport's would push its top out of view.
  rows.scroll_to_reveal_item(3);
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-3")->y(), 0);
}

TEST_F(VirtualList, TheEndOfTheListSitsAtTheBottom) {
  // Placed at the top, the last row would leave 380 empty pixels below it; the layout clamps the
  // position instead.
  rows.scroll_to_item(9999);
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-9999")->bottom(), kViewport);
}

TEST_F(VirtualList, EditsAboveTheTopKeepTheRowsOnScreenInPlace) {
  rows.scroll_to_item(100);
  t.draw();
  rows.splice(10, 0, 5);  // five rows inserted above
  EXPECT_EQ(rows.scroll_top().item, 105u);
  rows.splice(0, 20, 0);  // twenty removed above
  EXPECT_EQ(rows.scroll_top().item, 85u);
  rows.reset(50);  // fewer rows than the top index: clamped
  EXPECT_EQ(rows.scroll_top().item, 49u);
  rows.reset(0);
  EXPECT_EQ(drawn(), 0u);
}

TEST_F(VirtualList, PositionedAtTheEndBeforeItHasRowsShowsTheLastRowOnceThereAreSome) {
  rows.reset(0);
  rows.scroll_to_end();
  // Drawing the empty list must not use up the request, which has to be still pending when the 300
  // rows arrive.
  t.draw();
  rows.reset(300);
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-299")->bottom(), kViewport);
}

TEST(VirtualListEnd, ALastRowTallerThanTheViewportShowsItsEnd) {
  TestWindow t(QSizeF(300, 600));
  ListState rows(3, 0);
  t.set_root_render([&](Window&) {
    return div().child(list(rows,
                            [](std::size_t i, Window&) {
                              return div().id("row-" + std::to_string(i)).h(px(i == 2 ? 1000 : 50));
                            })
                           .id("list")
                           .h(px(kViewport)));
  });
  // The last row's top lands at 400 - 1000 = -600, so rows 0 and 1 are out of view and the
  // half-open visible range is {2, 3}.
  rows.scroll_to_end();
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-2")->bottom(), kViewport);
  EXPECT_EQ(rows.visible_range(), (std::pair<std::size_t, std::size_t>{2, 3}));
}

TEST_F(VirtualList, ARowMeasuredAgainForgetsOnlyItsOwnHeight) {
  t.draw();
  rows.remeasure(3);
  rows.remeasure(20'000);  // past the end: nothing
  // A reference into the shared state, so the check after the second draw reads the height that
  // layout stored.
  const auto& heights = rows.state().heights;
  EXPECT_LT(heights[3], 0);
  EXPECT_FLOAT_EQ(heights[2], kRow);
  EXPECT_FLOAT_EQ(heights[4], kRow);
  t.draw();
  EXPECT_FLOAT_EQ(heights[3], kRow);
  EXPECT_DOUBLE_EQ(t.bounds("row-4")->y(), 4 * kRow);
}

TEST_F(VirtualList, TheScrollHandlerHearsTheFirstVisibleRowOfEveryScroll) {
  std::vector<std::size_t> heard;
  rows.on_scroll([&](std::size_t first) { heard.push_back(first); });
  rows.scroll_to_item(100);
  t.draw();
  EXPECT_TRUE(heard.empty());  // positioning is not a scroll
  t.scroll("list", QPointF(0, 10 * kRow));
  t.draw();
  t.scroll("list", QPointF(0, 100 * kRow));
  t.draw();
  t.scroll("list", QPointF(0, kRow));  // already at the top: the list stays, the handler hears
  // The first wheel goes up ten rows, from 100 to 90. The second asks for 2000 pixels with only
  // 1800 above row 90 and stops at 0, and the third reports 0 again.
  EXPECT_EQ(heard, (std::vector<std::size_t>{90, 0, 0}));
}

TEST_F(VirtualList, FollowingTheEndKeepsAppendedRowsInViewUntilTheReaderScrollsUp) {
  // 30 rows take 600 pixels, more than the viewport, so the last row reaches the bottom edge only
  // if the list really moves.
  rows.reset(30);
  rows.set_follow_end(true);
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-29")->bottom(), kViewport) << "taken at the end";
  rows.splice(30, 0, 3);  // appended
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-32")->bottom(), kViewport);
  EXPECT_TRUE(rows.following_end());

  t.scroll("list", QPointF(0, 5 * kRow));  // the reader scrolls up
  t.draw();
  EXPECT_FALSE(rows.following_end());
  const auto top = rows.scroll_top().item;
  rows.splice(33, 0, 4);
  t.draw();
  EXPECT_EQ(rows.scroll_top().item, top) << "appending no longer moves the list";

  // 2000 pixels exceed the whole list of 37 rows, 740 pixels, so this reaches the end wherever the
  // top was.
  t.scroll("list", QPointF(0, -100 * kRow));  // back to the end
  t.draw();
  EXPECT_TRUE(rows.following_end());
  rows.splice(37, 0, 2);
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-38")->bottom(), kViewport) << "following again";

  // The 39 rows take 780 pixels, so a list with row 0 at its top does not sit at its end and the
  // layout does not resume following.
  rows.scroll_to_item(0);  // an explicit place lets go of the end
  t.draw();
  EXPECT_FALSE(rows.following_end());
  rows.set_follow_end(false);
  rows.scroll_to_end();
  t.draw();
  // Row 39 goes in below the viewport; row 38 keeping the bottom edge shows that scroll_to_end
  // acts once.
  rows.splice(39, 0, 1);
  t.draw();
  EXPECT_DOUBLE_EQ(t.bounds("row-38")->bottom(), kViewport) << "without the mode nothing follows";
}

}  // namespace
}  // namespace korvo_ui
