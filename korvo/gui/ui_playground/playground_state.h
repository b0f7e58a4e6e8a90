// korvo/gui/ui_playground/playground_state.h — the UI playground window's demonstration state:
// what each control changes and the status line it leaves under the controls. The window draws
// the controls and calls these from their handlers, then redraws. No Qt; UI thread.
//   PlaygroundState s;
//   s.click_primary();            // s.status == "Primary clicked 1 times"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::ui_playground {

struct PlaygroundState {
  std::size_t selected_tab = 0;
  bool switch_on = false;  // the switch and the toggle button share it
  bool checkbox_on = false;
  std::string picked;  // the list picker's row value
  bool picker_open = false;
  std::optional<std::size_t> picker_highlight;
  std::uint32_t primary_clicks = 0;  // stops at its largest value
  bool remove_armed = false;
  std::optional<std::size_t> open_row;  // the one open collapsible row
  bool demo_flag = false;
  std::string status;  // the line under the controls

  void select_tab(std::size_t index, std::string_view name);
  void flip_switch();
  void flip_checkbox();
  void pick(std::string value);
  void click_send();
  void click_primary();
  void click_toggle();
  void click_ghost();
  void click_danger();
  void click_add_workspace();
  // The first click arms the two-step remove button, the next disarms it.
  void click_remove();
  // The open row closes; any other opens, closing the one that was open. Status unchanged.
  void click_row(std::size_t index);
  void flip_demo_flag();
};

}  // namespace korvo::gui::ui_playground
