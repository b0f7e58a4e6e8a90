// The UI playground's demo state: the status line each control leaves, the picker rules and the
// counter's ceiling.
#include "korvo/gui/ui_playground/playground_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace korvo::gui::ui_playground {
namespace {

TEST(PlaygroundState, StartsWithTheDataModelsValues) {
  const PlaygroundState s;
  // Spelled out rather than read from kFirstStatus, so a change to that text must be repeated here
  // and in the last case of the table below.
  EXPECT_EQ(s.status, "Everything here is live: type, open the dropdowns, switch tabs.");
  EXPECT_TRUE(s.switch_on);
  EXPECT_FALSE(s.checkbox_on);
  EXPECT_FLOAT_EQ(s.slider_value, 0.85f);
  // ASSERT stops the test here on a wrong count, since the next lines index both pickers.
  ASSERT_EQ(s.pickers.size(), 2u);
  EXPECT_EQ(s.pickers[0].options[s.pickers[0].selected], "DeepSeek V4.1 Flash");
  EXPECT_EQ(s.pickers[1].options[s.pickers[1].selected], "High");
  EXPECT_FALSE(s.open_picker);
}

TEST(PlaygroundState, EachControlLeavesItsStatusLine) {
  // Each case pairs one or more calls with the status expected after the last of them. The final
  // case makes two calls that must leave the first status in place.
  const struct {
    std::function<void(PlaygroundState&)> act;
    const char* status;
  } kCases[] = {
      {[](PlaygroundState& s) { s.demo_click(DemoKind::Primary); }, "Primary clicked 1 times"},
      {[](PlaygroundState& s) { s.demo_click(DemoKind::Secondary); }, "Toggle is now off"},
      {[](PlaygroundState& s) { s.demo_click(DemoKind::Ghost); }, "Ghost clicked"},
      {[](PlaygroundState& s) { s.demo_click(DemoKind::Danger); }, "Danger clicked"},
      {[](PlaygroundState& s) { s.on_send(); }, "Send clicked"},
      {[](PlaygroundState& s) { s.select_tab("Files", 2); }, "Files tab selected"},
      {[](PlaygroundState& s) { s.toggle_switch(); }, "Switch off"},
      {[](PlaygroundState& s) { s.toggle_checkbox(); }, "Checkbox on"},
      {[](PlaygroundState& s) { s.select_option("Low", 1, 1); }, "Selected Low"},
      {[](PlaygroundState& s) { s.set_slider(0.4f); }, "Slider 40%"},
      {[](PlaygroundState& s) { s.set_slider(0.0f); }, "Slider 0%"},
      {[](PlaygroundState& s) { s.set_slider(1.0f); }, "Slider 100%"},
      {[](PlaygroundState& s) { s.on_add_workspace(); }, "Add workspace"},
      {[](PlaygroundState& s) { s.toggle_remove(); }, "Remove armed"},
      {[](PlaygroundState& s) { s.toggle_remove(); s.toggle_remove(); }, "Remove cancelled"},
      {[](PlaygroundState& s) { s.toggle_workspaces(); s.toggle_picker(0); },
       "Everything here is live: type, open the dropdowns, switch tabs."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    // A fresh state for each case keeps them independent: Secondary and the switch both start from
    // on, so each one reports off.
    PlaygroundState s;
    c.act(s);
    EXPECT_EQ(s.status, c.status);
  }
}

TEST(PlaygroundState, APressThatClosedAListKeepsItsTriggerClickFromReopeningIt) {
  PlaygroundState s;
  s.toggle_picker(0);
  EXPECT_EQ(s.open_picker, 0u);
  // The press on picker 0's trigger lies outside the list: it closes it, then the click lands.
  s.dismiss_picker();
  // The remembered picker equals the clicked one (0 and 0), so the call only forgets it and the
  // list stays closed.
  s.toggle_picker(0);
  EXPECT_FALSE(s.open_picker);
  // Pressing on picker 1's trigger closes 0 and the click opens 1.
  s.toggle_picker(0);
  s.dismiss_picker();
  // Here the remembered picker is 0 and the clicked one is 1, so the click is not held back and
  // opens 1.
  s.toggle_picker(1);
  EXPECT_EQ(s.open_picker, 1u);
  // Picker 1, option 1: the choice moves from "High" at index 3 to "Low".
  s.select_option("Low", 1, 1);
  EXPECT_EQ(s.pickers[1].selected, 1u);
  EXPECT_FALSE(s.open_picker);
  // A leftover dismissal would swallow the next click on that trigger, so choosing an option has
  // to clear it too.
  EXPECT_FALSE(s.dismissed_picker);
}

TEST(PlaygroundState, TheCounterStopsAtItsLargestValue) {
  PlaygroundState s;
  // One below the ceiling: the first click reaches 4294967295 and the second must stay there
  // instead of wrapping to 0, while still writing the status.
  s.clicks = std::numeric_limits<std::uint32_t>::max() - 1;
  s.demo_click(DemoKind::Primary);
  s.demo_click(DemoKind::Primary);
  EXPECT_EQ(s.clicks, 4294967295u);
  EXPECT_EQ(s.status, "Primary clicked 4294967295 times");
}

}  // namespace
}  // namespace korvo::gui::ui_playground
