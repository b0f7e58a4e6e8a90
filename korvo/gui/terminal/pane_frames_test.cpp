// Tests of pane frame detection and the geometry derived from the frames.
#include "korvo/gui/terminal/pane_frames.h"

#include <gtest/gtest.h>

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/terminal/terminal_test_support.h"

namespace korvo::gui::terminal {
namespace {

using internal::screen_with_boxes;
using korvo_protocol::frame::FrameData;

TEST(PaneFrames, ScaleOffsetsMultipliesEachCountInOrder) {
  EXPECT_TRUE(scale_offsets({}, 7.5f).empty());
  EXPECT_EQ(scale_offsets({0, 1, 3}, 7.5f), (std::vector<float>{0, 7.5f, 22.5f}));
  EXPECT_EQ(scale_offsets({65535}, 2), (std::vector<float>{131070}));
}

TEST(PaneFrames, TwoPanesSideBySide) {
  const FrameData f = screen_with_boxes(80, 24, {kLeft, kRight});
  const auto frames = layout(f, 23);
  ASSERT_EQ(frames, (std::vector<FrameRect>{kLeft, kRight}));
  // With 8 px cells two border columns (16 px) and a 16 px gap make 32 px.
  const float gap = gap_for_cell_width(8);
  EXPECT_EQ(gap, 16);
  EXPECT_EQ(occupancy_grid(frames), (std::vector<std::uint16_t>{0, 1}));
  const FrameLayout placed = collect_frames(frames, 0, gap, 8);
  ASSERT_EQ(placed.frames.size(), 2u);
  EXPECT_EQ(placed.frames[0].shift, 0);
  EXPECT_EQ(placed.frames[1].shift, 16);
  EXPECT_EQ(placed.frames[0].room, 0);
  EXPECT_EQ(divider_list(frames), (std::vector<Divider>{{40, 0, 22, Divider::kVertical}}));

  EXPECT_EQ(pane_rects_with_gaps(placed, 5, 0, 80),
            (std::vector<RowSegment>{{0, 40, 0}, {40, 80, 16}}));
  EXPECT_EQ(pane_rects_with_gaps(placed, 5, 10, 50),
            (std::vector<RowSegment>{{10, 40, 0}, {40, 50, 16}}));
  // The status line lies outside every frame.
  EXPECT_EQ(pane_rects_with_gaps(placed, 23, 0, 80), (std::vector<RowSegment>{{0, 80, 0}}));

  const struct {
    float x, want;
  } kPointer[] = {{100, 100}, {319, 319}, {330, 320}, {336, 320}, {400, 384}};
  for (const auto& c : kPointer) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(pane_rects(placed, 5, c.x), c.want);
  }
}

TEST(PaneFrames, RoundedCornersCountAsCorners) {
  const FrameData f = screen_with_boxes(80, 24, {kLeft, kRight}, /*rounded=*/true);
  EXPECT_EQ(layout(f, 23).size(), 2u);
}

TEST(PaneFrames, RejectsWhatIsNotACleanTiling) {
  const struct {
    const char* name;
    std::vector<FrameRect> boxes;
  } kCases[] = {
      {"one pane", {{0, 0, 79, 22}}},
      {"strip left uncovered", {{0, 0, 39, 22}, {40, 0, 79, 20}}},
      {"not reaching the right edge", {{0, 0, 39, 22}, {40, 0, 78, 22}}},
      {"not reaching the last row", {{0, 0, 39, 21}, {40, 0, 79, 21}}},
      {"boxes too small", {{0, 0, 1, 22}, {2, 0, 79, 22}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(layout(screen_with_boxes(80, 24, c.boxes), 23).empty());
  }
  EXPECT_TRUE(layout(FrameData{}, 0).empty());
  // A cell list shorter than the screen counts as blanks, never as a read past its end, and a
  // huge declared size with few cells allocates nothing for it.
  FrameData short_cells = screen_with_boxes(80, 24, {kLeft, kRight});
  short_cells.cells.resize(100);
  EXPECT_TRUE(layout(short_cells, 23).empty());
  short_cells.width = short_cells.height = 65535;
  EXPECT_TRUE(layout(short_cells, 65534).empty());
}

TEST(PaneFrames, ABoxInsideAPaneIsDropped) {
  const FrameData f = screen_with_boxes(80, 24, {kLeft, kRight, {5, 5, 12, 9}});
  EXPECT_EQ(layout(f, 23), (std::vector<FrameRect>{kLeft, kRight}));
}

TEST(PaneFrames, ThreePanesLeftAndTwoStackedRight) {
  const FrameRect top{40, 0, 79, 10}, bottom{40, 11, 79, 22};
  const auto frames = layout(screen_with_boxes(80, 24, {kLeft, top, bottom}), 23);
  ASSERT_EQ(frames, (std::vector<FrameRect>{kLeft, bottom, top}));  // larger area first
  EXPECT_EQ(occupancy_grid(frames), (std::vector<std::uint16_t>{0, 1, 1}));
  EXPECT_EQ(divider_list(frames), (std::vector<Divider>{{40, 11, 22, Divider::kVertical},
                                                        {40, 0, 10, Divider::kVertical},
                                                        {11, 40, 79, Divider::kHorizontal}}));
}

TEST(CollectFrames, RoomReachesADeeperRightNeighbour) {
  // a above b and c; d on the right sits two gaps deep because of b | c.
  const FrameRect a{0, 0, 39, 10}, b{0, 11, 19, 22}, c{20, 11, 39, 22}, d{40, 0, 79, 22};
  const FrameLayout l = collect_frames({a, b, c, d}, 0, 16, 8);
  ASSERT_EQ(l.frames.size(), 4u);
  EXPECT_EQ(l.frames[3].shift, 32);
  EXPECT_EQ(l.frames[0].room, 16);  // a may widen to meet d
  EXPECT_EQ(l.frames[2].room, 0);
  EXPECT_EQ(l.frames[1].room, 0);
}

TEST(CollectFrames, NoGapMeansOneUnshiftedSegment) {
  EXPECT_EQ(gap_for_cell_width(16), 0);
  EXPECT_EQ(gap_for_cell_width(7.5f), 18);  // ceil(17 / 2) * 2
  const FrameLayout l = collect_frames({kLeft, kRight}, 0, gap_for_cell_width(16), 16);
  EXPECT_TRUE(l.frames.empty());
  EXPECT_EQ(pane_rects_with_gaps(l, 5, 0, 80), (std::vector<RowSegment>{{0, 80, 0}}));
  EXPECT_TRUE(pane_rects_with_gaps(l, 5, 30, 30).empty());
}

}  // namespace
}  // namespace korvo::gui::terminal
