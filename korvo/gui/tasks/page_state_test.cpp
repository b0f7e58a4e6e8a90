// korvo/gui/tasks/page_state_test.cpp — the board's fold toggle.
#include "korvo/gui/tasks/page_state.h"

#include <gtest/gtest.h>

namespace korvo::gui::tasks {
namespace {

TEST(ToggleBoardSelection, FlipsTheCardAndReturnsItsPreviousStamp) {
  using namespace std::chrono_literals;
  // An hour past the clock's epoch, so a stamp cannot be mistaken for a default time_point.
  const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
  TasksPageState page;
  EXPECT_EQ(toggle_board_selection(page, "t1", t0), std::nullopt);
  EXPECT_TRUE(page.board_selection.contains("t1"));
  // The second flip returns the first one's stamp, not its own.
  EXPECT_EQ(toggle_board_selection(page, "t1", t0 + 1s), t0);
  EXPECT_FALSE(page.board_selection.contains("t1"));
  EXPECT_EQ(page.board_toggled_at.at("t1"), t0 + 1s);
  toggle_board_selection(page, "t2", t0 + 2s);
  // t1 was flipped twice and is out of the set again, although its stamp remains.
  EXPECT_EQ(page.board_selection, (std::set<std::string, std::less<>>{"t2"}));
}

TEST(SelectBoardMachine, ASecondPickOfTheSameMachineForTheSameUseClosesIt) {
  TasksPageState page;
  EXPECT_TRUE(select_board_machine(page, "box", false));
  EXPECT_EQ(page.board_machine, "box");
  // A different use counts as a new pick, so the machine stays chosen and just the flag changes.
  EXPECT_TRUE(select_board_machine(page, "box", true)) << "the same machine for the tasks";
  EXPECT_TRUE(page.board_machine_for_tasks);
  EXPECT_FALSE(select_board_machine(page, "box", true));
  EXPECT_EQ(page.board_machine, std::nullopt);
  // Another machine replaces the pick without closing it first.
  EXPECT_TRUE(select_board_machine(page, "local", true));
  EXPECT_TRUE(select_board_machine(page, "box", true));
  EXPECT_EQ(page.board_machine, "box");
}

}  // namespace
}  // namespace korvo::gui::tasks
