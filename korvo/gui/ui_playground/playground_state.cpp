#include "korvo/gui/ui_playground/playground_state.h"

#include <limits>
#include <utility>

#include <fmt/format.h>

namespace korvo::gui::ui_playground {
namespace {

std::string_view on_off(bool on) { return on ? "on" : "off"; }

}  // namespace

void PlaygroundState::select_tab(std::size_t index, std::string_view name) {
  selected_tab = index;
  status = fmt::format("{} tab selected", name);
}

void PlaygroundState::flip_switch() {
  switch_on = !switch_on;
  status = fmt::format("Switch {}", on_off(switch_on));
}

void PlaygroundState::flip_checkbox() {
  checkbox_on = !checkbox_on;
  status = fmt::format("Checkbox {}", on_off(checkbox_on));
}

void PlaygroundState::pick(std::string value) {
  status = fmt::format("Selected {}", value);
  picked = std::move(value);
  picker_open = false;
  picker_highlight.reset();
}

void PlaygroundState::click_send() { status = "Send clicked"; }

void PlaygroundState::click_primary() {
  if (primary_clicks < std::numeric_limits<std::uint32_t>::max()) ++primary_clicks;
  status = fmt::format("Primary clicked {} times", primary_clicks);
}

void PlaygroundState::click_toggle() {
  switch_on = !switch_on;
  status = fmt::format("Toggle is now {}", on_off(switch_on));
}

void PlaygroundState::click_ghost() { status = "Ghost clicked"; }
void PlaygroundState::click_danger() { status = "Danger clicked"; }
void PlaygroundState::click_add_workspace() { status = "Add workspace"; }

void PlaygroundState::click_remove() {
  remove_armed = !remove_armed;
  status = remove_armed ? "Remove armed" : "Remove cancelled";
}

void PlaygroundState::click_row(std::size_t index) {
  if (open_row == index) {
    open_row.reset();
  } else {
    open_row = index;
  }
}

void PlaygroundState::flip_demo_flag() { demo_flag = !demo_flag; }

}  // namespace korvo::gui::ui_playground
