/*
 * Checks where `board_layout` puts task cards and how `board_positions` lets stored positions
 * override those places. Tasks pass through `refs` as pointers, and `slot` turns an expected
 * column and row into the exact pixel point for the shared `kMetrics`. The last test repeats the
 * layout on a thread with a small stack, where a very long chain shows whether stack use grows
 * with depth.
 */
#include "korvo/gui/tasks/board_layout.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <fmt/format.h>

namespace korvo::gui::tasks {
namespace {

using korvo_client::tasks::Task;
using orchestration::BoardPoint;

// The pointers refer into `tasks`, so that vector must outlive them and must not be resized while
// they are in use.
std::vector<const Task*> refs(const std::vector<Task>& tasks) {
  std::vector<const Task*> out;
  for (const Task& task : tasks) out.push_back(&task);
  return out;
}

const BoardMetrics kMetrics = BoardMetrics::for_font_size(13);

// 320 is a card's 248 width plus its 72 gap, 148 is 124 plus 24, and 32 is the margin, so `slot(1,
// 2)` is (352, 328).
BoardPoint slot(float column, float row) { return BoardPoint{32 + 320 * column, 32 + 148 * row}; }

TEST(BoardMetrics, FollowTheFontSizeAndNeverGoBelowEightPixels) {
  EXPECT_EQ(kMetrics.card_width, 248);
  EXPECT_EQ(kMetrics.card_height, 124);
  EXPECT_EQ(kMetrics.card_width + kMetrics.column_gap, 320);
  EXPECT_EQ(kMetrics.card_height + kMetrics.row_gap, 148);
  // A font size this far below zero brings the height and both gaps to the floor of 8, while the
  // width stops at 35 and the margin keeps its 32.
  const BoardMetrics tiny = BoardMetrics::for_font_size(-200);
  EXPECT_EQ(tiny.card_width, 35);
  EXPECT_EQ(tiny.card_height, 8);
  EXPECT_EQ(tiny.column_gap, 8);
  EXPECT_EQ(tiny.row_gap, 8);
  EXPECT_EQ(tiny.margin, 32);
}

TEST(BoardLayout, ColumnsByDepthAndRowsByTaskOrder) {
  const struct {
    const char* name;
    std::vector<Task> tasks;
    BoardPlaces expected;
  } kCases[] = {
      {"a chain",
       {Task{.id = "C", .deps = {"B"}}, Task{.id = "A"}, Task{.id = "B", .deps = {"A"}}},
       {{"A", slot(0, 0)}, {"B", slot(1, 0)}, {"C", slot(2, 0)}}},
      {"a cycle, A listed first",
       {Task{.id = "A", .deps = {"B"}}, Task{.id = "B", .deps = {"A"}}},
       {{"B", slot(1, 0)}, {"A", slot(2, 0)}}},
      {"an unknown dependency",
       {Task{.id = "lone", .deps = {"elsewhere"}}},
       {{"lone", slot(0, 0)}}},
      {"numbered ids before others",
       {Task{.id = "x"}, Task{.id = "t10"}, Task{.id = "t2"}},
       {{"t2", slot(0, 0)}, {"t10", slot(0, 1)}, {"x", slot(0, 2)}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(board_layout(refs(c.tasks), kMetrics), c.expected);
  }
}

// A card the person placed keeps its place, and its automatic slot stays empty rather than
// going to the next card of its column.
TEST(BoardLayout, AStoredPositionStillCountsForItsSlot) {
  // Automatically t2 sits at y 180 and t3 at y 328; t3 must still be at 328 once t2 has moved
  // away.
  const std::vector<Task> tasks = {Task{.id = "t1"}, Task{.id = "t2"}, Task{.id = "t3"}};
  const orchestration::MachineCanvas canvas{.positions = {{"t2", BoardPoint{900, 5}}}};
  const auto automatic = board_layout(refs(tasks), kMetrics);
  EXPECT_EQ(board_positions(refs(tasks), automatic, canvas),
            (BoardPlaces{{"t1", slot(0, 0)}, {"t2", BoardPoint{900, 5}}, {"t3", slot(0, 2)}}));
}

// Has the signature `pthread_create` needs; `result` points at a `BoardPoint` the caller keeps
// alive until the join.
void* lay_out_long_chain(void* result) {
  constexpr int kLength = 100000;
  std::vector<Task> tasks(kLength);
  for (int i = 0; i < kLength; ++i) {
    tasks[i].id = fmt::format("t{}", i);
    if (i > 0) tasks[i].deps = {tasks[i - 1].id};
  }
  std::reverse(tasks.begin(), tasks.end());  // the deepest first, so that depth walks the chain
  const auto places = board_layout(refs(tasks), kMetrics);
  *static_cast<BoardPoint*>(result) = places.at(fmt::format("t{}", kLength - 1));
  return nullptr;
}

TEST(BoardLayout, AHundredThousandTaskChainFitsASmallStack) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // 256 KiB over 100000 tasks is under 3 bytes each, so one stack frame per task could not fit.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  BoardPoint last{};
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, lay_out_long_chain, &last), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
  // The expected x is 32 + 320 * 99999 = 31999712, which a float still holds exactly, so comparing
  // for equality works.
  EXPECT_EQ(last, slot(99999, 0));
}

}  // namespace
}  // namespace korvo::gui::tasks
