// The UI playground's controls: the state each changes and the status line it leaves.
#include "korvo/gui/ui_playground/playground_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace korvo::gui::ui_playground {
namespace {

TEST(PlaygroundState, EachControlLeavesItsStatusLine) {
  const struct {
    std::function<void(PlaygroundState&)> act;
    const char* status;
  } kCases[] = {
      {[](PlaygroundState& s) { s.select_tab(2, "Files"); }, "Files tab selected"},
      {[](PlaygroundState& s) { s.flip_switch(); }, "Switch on"},
      {[](PlaygroundState& s) { s.flip_checkbox(); }, "Checkbox on"},
      {[](PlaygroundState& s) { s.pick("Rust"); }, "Selected Rust"},
      {[](PlaygroundState& s) { s.click_send(); }, "Send clicked"},
      {[](PlaygroundState& s) { s.click_primary(); }, "Primary clicked 1 times"},
      {[](PlaygroundState& s) { s.click_toggle(); }, "Toggle is now on"},
      {[](PlaygroundState& s) { s.click_ghost(); }, "Ghost clicked"},
      {[](PlaygroundState& s) { s.click_danger(); }, "Danger clicked"},
      {[](PlaygroundState& s) { s.click_add_workspace(); }, "Add workspace"},
      {[](PlaygroundState& s) { s.click_remove(); }, "Remove armed"},
      {[](PlaygroundState& s) { s.click_remove(); s.click_remove(); }, "Remove cancelled"},
      {[](PlaygroundState& s) { s.flip_switch(); s.click_toggle(); }, "Toggle is now off"},
  };
  for (const auto& c : kCases) {
    PlaygroundState s;
    c.act(s);
    EXPECT_EQ(s.status, c.status);
  }
}

TEST(PlaygroundState, ThePickerClosesOnAPickAndTheCounterStopsAtItsLargestValue) {
  PlaygroundState s;
  s.picker_open = true;
  s.picker_highlight = 3;
  s.pick("Go");
  EXPECT_EQ(s.picked, "Go");
  EXPECT_FALSE(s.picker_open);
  EXPECT_FALSE(s.picker_highlight);

  s.primary_clicks = std::numeric_limits<std::uint32_t>::max() - 1;
  s.click_primary();
  s.click_primary();
  EXPECT_EQ(s.primary_clicks, 4294967295u);
  EXPECT_EQ(s.status, "Primary clicked 4294967295 times");
}

TEST(PlaygroundState, OneCollapsibleRowIsOpenAtATimeAndASecondClickClosesIt) {
  PlaygroundState s;
  s.status = "Ghost clicked";
  s.click_row(1);
  EXPECT_EQ(s.open_row, 1u);
  s.click_row(2);
  EXPECT_EQ(s.open_row, 2u);
  s.click_row(2);
  EXPECT_FALSE(s.open_row);
  EXPECT_EQ(s.status, "Ghost clicked") << "rows leave the status line alone";
}

}  // namespace
}  // namespace korvo::gui::ui_playground
