// Tests that the row cache rebuilds exactly the row segments whose inputs changed.
#include "korvo/gui/terminal/row_cache.h"

#include "korvo/gui/terminal/internal/frame_fixture.h"

#include <gtest/gtest.h>

namespace korvo::gui::terminal {
namespace {

using Change = RowCache::Change;

class CacheTest : public ::testing::Test {
 protected:
  CacheTest() : frame_(internal::frame_from_lines({"first row", "second row", "third row"})) {
    req_.frame = &frame_;
    req_.theme = &theme_;
    req_.segment_count = frame_.width;
  }
  // One pass over every row; the change of each.
  std::vector<Change> pass() {
    std::vector<Change> out;
    for (std::uint16_t r = 0; r < frame_.height; ++r) {
      req_.row = r;
      const auto got = cache_.get(req_);
      EXPECT_EQ(got.list, render_terminal_row(req_)) << "row " << r;
      out.push_back(got.change);
    }
    cache_.end_frame();
    return out;
  }

  korvo_protocol::frame::FrameData frame_;
  ThemeTokens theme_ = default_theme_tokens();
  RowRequest req_;
  RowCache cache_;
};

constexpr Change kNone = Change::None, kFull = Change::Full, kCursor = Change::Cursor;

// With revisions the cache trusts them for the cells, and only for the cells.
TEST_F(CacheTest, AMatchingRevisionStandsForTheCellsAndNothingElse) {
  std::vector<std::uint64_t> revisions{11, 12, 13};
  const auto pass_with = [&] {
    std::vector<Change> out;
    for (std::uint16_t r = 0; r < frame_.height; ++r) {
      req_.row = r;
      req_.row_revision = row_inputs_revision(revisions, r, frame_.height);
      out.push_back(cache_.get(req_).change);
    }
    cache_.end_frame();
    return out;
  };
  EXPECT_EQ(pass_with(), (std::vector<Change>{kFull, kFull, kFull}));
  EXPECT_EQ(pass_with(), (std::vector<Change>{kNone, kNone, kNone}));

  // A renewed revision over equal cells costs a comparison, not a rebuild.
  revisions[0] = 21;
  EXPECT_EQ(pass_with(), (std::vector<Change>{kNone, kNone, kNone}));

  // Cells change with their revision; the theme changes under an unchanged one.
  frame_.cells[2].symbol = "X";
  revisions[0] = 22;
  EXPECT_EQ(pass_with(), (std::vector<Change>{kFull, kNone, kNone}));
  theme_.fg = Rgba{1, 2, 3, 255};
  EXPECT_EQ(pass_with(), (std::vector<Change>{kFull, kFull, kFull}));
}

TEST(RowInputsRevision, RowsOneAndTwoFollowTheNewestOfRowsOneToThree) {
  const std::vector<std::uint64_t> revisions{5, 6, 7, 9, 8};
  const struct {
    std::uint16_t row;
    std::uint64_t expected;
  } kCases[] = {{0, 5}, {1, 9}, {2, 9}, {3, 9}, {4, 8}, {5, 0}};
  for (const auto& c : kCases) {
    EXPECT_EQ(row_inputs_revision(revisions, c.row, 5), c.expected) << "row " << c.row;
  }
  EXPECT_EQ(row_inputs_revision(revisions, 0, 6), 0u) << "revisions of another frame";
  EXPECT_EQ(row_inputs_revision(std::vector<std::uint64_t>{5, 6, 7, 0, 8}, 1, 5), 0u)
      << "an unknown row 3";
}

TEST_F(CacheTest, RebuildsOnlyWhatChanged) {
  EXPECT_EQ(pass(), (std::vector<Change>{kFull, kFull, kFull}));
  EXPECT_EQ(pass(), (std::vector<Change>{kNone, kNone, kNone}));
  EXPECT_EQ(cache_.build_count(), 3u);

  frame_.cells[frame_.width + 2].symbol = "X";
  EXPECT_EQ(pass(), (std::vector<Change>{kNone, kFull, kNone}));

  // The cursor's phase moves only the cursor row, and only its cursor cell.
  frame_.cursor = korvo_protocol::frame::Cursor{1, 2};
  frame_.cursor_visible = true;
  EXPECT_EQ(pass(), (std::vector<Change>{kNone, kNone, kFull}));
  req_.cursor_phase = 0.5f;
  EXPECT_EQ(pass(), (std::vector<Change>{kNone, kNone, kCursor}));

  // A selection on row 1 changes the corners of its neighbours too.
  req_.selection.mode = Selection::kStream;
  req_.selection.anchor = req_.selection.head = {3, 1};
  EXPECT_EQ(pass(), (std::vector<Change>{kFull, kFull, kFull}));
  EXPECT_EQ(pass(), (std::vector<Change>{kNone, kNone, kNone}));

  theme_.fg = Rgba{1, 0, 0, 1};
  EXPECT_EQ(pass(), (std::vector<Change>{kFull, kFull, kFull}));
  req_.cell_width = 9;
  EXPECT_EQ(pass(), (std::vector<Change>{kFull, kFull, kFull}));
}

TEST_F(CacheTest, DropsRowsNoLongerAskedFor) {
  pass();
  EXPECT_EQ(cache_.size(), 3u);
  req_.row = 0;
  cache_.get(req_);
  cache_.end_frame();
  EXPECT_EQ(cache_.size(), 1u);
}

}  // namespace
}  // namespace korvo::gui::terminal
