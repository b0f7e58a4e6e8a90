// korvo/gui/tasks/page_state_test.cpp — the board's fold toggle.
#include "korvo/gui/tasks/page_state.h"

#include <gtest/gtest.h>

namespace korvo::gui::tasks {
namespace {

TEST(ToggleBoardSelection, FlipsTheCardAndReturnsItsPreviousStamp) {
  using namespace std::chrono_literals;
  const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
  TasksPageState page;
  EXPECT_EQ(toggle_board_selection(page, "t1", t0), std::nullopt);
  EXPECT_TRUE(page.board_selection.contains("t1"));
  EXPECT_EQ(toggle_board_selection(page, "t1", t0 + 1s), t0);
  EXPECT_FALSE(page.board_selection.contains("t1"));
  EXPECT_EQ(page.board_toggled_at.at("t1"), t0 + 1s);
  toggle_board_selection(page, "t2", t0 + 2s);
  EXPECT_EQ(page.board_selection, (std::set<std::string, std::less<>>{"t2"}));
}

}  // namespace
}  // namespace korvo::gui::tasks
