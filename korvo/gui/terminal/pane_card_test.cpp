// Tests of card geometry, borders, focus and the backdrop.
#include "korvo/gui/terminal/pane_card.h"

#include <gtest/gtest.h>

#include "korvo/gui/terminal/terminal_test_support.h"

namespace korvo::gui::terminal {
namespace {

// Pins down the pixel geometry of pane cards and of the backdrop for a grid of 80 by 23 cells, 8
// by 16 px each. The card tests fill a request through one shared helper and compare the record
// that pane_card returns with exact numbers. The framed side-by-side case first builds a layout
// with collect_frames, since its right card depends on the shift found there.
constexpr FrameRect kBounds{0, 0, 79, 22};
const Rgba kChrome{0.1f, 0.1f, 0.1f, 1}, kDim{1, 1, 1, 0.25f}, kFocus{1, 1, 1, 0.5f};

// Keeps the layout pointer as given, so the layout has to outlive the use of the request.
CardRequest request(std::uint64_t index, FrameRect rect, bool framed, const FrameLayout* l) {
  CardRequest q;
  q.index = index;
  q.rect = rect;
  q.bounds = kBounds;
  q.framed = framed;
  q.chrome = kChrome;
  q.unfocused_border = kDim;
  q.focused_border = kFocus;
  q.cell_width = 8;
  q.cell_height = 16;
  q.padding = Padding{24, 0, 24, 0};
  q.layout = l;
  return q;
}

TEST(PaneCard, FramedSideBySideLeavesTheGap) {
  const FrameLayout l = collect_frames({kLeft, kRight}, 0, gap_for_cell_width(8), 8);
  const PaneCard left = pane_card(request(0, kLeft, true, &l));
  const PaneCard right = pane_card(request(1, kRight, true, &l));
  EXPECT_EQ(left.left, -17);
  EXPECT_EQ(left.left + left.width, 325);
  // The left card ends 5 px past its last column at 320 and this one starts 5 px before its first
  // drawn column at 336, so 6 px of the 16 px gap stay free.
  EXPECT_EQ(right.left, 331);
  EXPECT_EQ(right.left + right.width, 657);
  // Drawn columns of the right frame: shift 16 + 40 * 8 to 16 + 80 * 8.
  EXPECT_EQ(l.frames[1].shift + 40 * 8, 336);
  EXPECT_EQ(l.frames[1].shift + 80 * 8, 656);
  EXPECT_EQ(left.top, 0);
  // 23 rows of 16 px make 368, so the card ends at 361, 7 px above the bottom of the last row.
  EXPECT_EQ(left.top + left.height, 368 - 8 + 1);
  EXPECT_EQ(left.border_widths, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(left.rounded, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(left.title_bottom, 16);
}

TEST(PaneCard, PlainSideBySideShareOneBorderLine) {
  const PaneCard left = pane_card(request(0, kLeft, false, nullptr));
  const PaneCard right = pane_card(request(1, kRight, false, nullptr));
  EXPECT_EQ(left.left, -24);
  EXPECT_EQ(left.left + left.width, 321);  // 1 px past its last column
  // Widths run top, right, bottom, left. The outer side has none, and this card's right border
  // falls on the pixel from 320 to 321 where the right card begins.
  EXPECT_EQ(left.border_widths, (std::array<float, 4>{1, 1, 1, 0}));
  EXPECT_EQ(right.left, 320);
  EXPECT_EQ(right.left + right.width, 664);
  EXPECT_EQ(right.border_widths, (std::array<float, 4>{1, 0, 1, 1}));
  EXPECT_EQ(right.rounded, (std::array<bool, 4>{}));
}

TEST(PaneCard, FrameAboveTheFirstVisibleRowStartsAtTheTop) {
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed);
    CardRequest q = request(0, FrameRect{0, 2, 39, 30}, framed, nullptr);
    q.bounds = FrameRect{0, 2, 79, 30};
    // Row 2 lies three rows above the first visible one, which alone would put the top at -48; it
    // has to be held at 0.
    q.first_row = 5;
    EXPECT_EQ(pane_card(q).top, 0);
  }
}

TEST(PaneCard, FocusFollowsTheCursor) {
  // Frame edges are inclusive, so the last column and row still count as inside.
  EXPECT_TRUE(frame_focused(kLeft, CursorKey{39, 22}));
  EXPECT_FALSE(frame_focused(kLeft, CursorKey{40, 0}));
  EXPECT_FALSE(frame_focused(kLeft, std::nullopt));
  CardRequest q = request(0, kLeft, true, nullptr);
  EXPECT_EQ(pane_card(q).border_color, kDim);
  EXPECT_EQ(pane_card(q).dimmed, 1);
  q.focused = true;
  const PaneCard c = pane_card(q);
  EXPECT_EQ(c.border_color, kFocus);
  EXPECT_EQ(c.border_color_to, kFocus);
  EXPECT_EQ(c.focused, 1);
  EXPECT_EQ(c.dimmed, 0);
}

TEST(FramesBackdrop, FramedGrowsByThePaddingPlainOnlyOnTheRight) {
  const Padding p{24, 4, 24, 6};
  // Top and bottom padding differ so that a mix-up shows: 24 + 640 + 24 is 688 wide and 4 + 368 +
  // 6 is 378 high.
  EXPECT_EQ(frames_backdrop(kBounds, kChrome, true, p, 0, 0, 8, 16),
            (BackdropBox{-24, -4, 688, 378, kChrome}));
  EXPECT_EQ(frames_backdrop(kBounds, kChrome, false, p, 0, 0, 8, 16),
            (BackdropBox{0, 0, 640, 368, kChrome}));
  EXPECT_EQ(frames_backdrop(kBounds, kChrome, false, Padding{}, 0, 0, 8, 16).width, 641);
}

}  // namespace
}  // namespace korvo::gui::terminal
