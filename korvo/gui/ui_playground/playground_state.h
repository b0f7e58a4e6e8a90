// korvo/gui/ui_playground/playground_state.h — the UI playground window's demonstration state:
// what each demo control changes and the status line it leaves under the page. The window draws
// the controls from it and calls these from their listeners, then redraws. No Qt; UI thread.
//   PlaygroundState s;
//   s.demo_click(DemoKind::Primary);  // s.status == "Primary clicked 1 times"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::ui_playground {

// The kinds of the four demo text buttons, as the kit's button kinds number them.
enum class DemoKind : std::uint8_t { Primary = 0, Secondary = 1, Ghost = 2, Danger = 3 };

// One demo picker of the DROPDOWNS section: its options, its icon (a kit icon name) and the
// chosen option.
struct DemoPicker {
  std::vector<std::string> options;
  std::string icon;
  std::size_t selected = 0;
};

// The two demo pickers: a model picker on its second option and an effort picker on its last.
std::vector<DemoPicker> demo_pickers();

inline constexpr std::string_view kFirstStatus =
    "Everything here is live: type, open the dropdowns, switch tabs.";

struct PlaygroundState {
  std::optional<std::size_t> open_picker;
  // The picker whose list the press that began the current click closed.
  std::optional<std::size_t> dismissed_picker;
  std::vector<DemoPicker> pickers = demo_pickers();
  std::string status{kFirstStatus};
  std::size_t selected_tab = 0;
  float slider_value = 0.85f;
  std::uint32_t clicks = 0;  // stops at its largest value
  bool switch_on = true;     // the switch and the Secondary button share it
  bool checkbox_on = false;
  bool workspaces_collapsed = false;
  bool remove_armed = false;

  void demo_click(DemoKind kind);
  void on_send();
  // A click on picker `n`'s trigger. The press that began it may have just closed `n`'s list
  // (dismiss_picker): then the click leaves it closed. Otherwise it opens `n`, closing any
  // other, or closes `n` when it was open. Status unchanged.
  void toggle_picker(std::size_t n);
  // A press outside the open list closes it and remembers which one it was.
  void dismiss_picker();
  void select_option(std::string_view label, std::size_t n, std::size_t i);
  void select_tab(std::string_view label, std::size_t i);
  void toggle_switch();
  void toggle_checkbox();
  // `value` in 0..1 (clamped).
  void set_slider(float value);
  void toggle_workspaces();  // status unchanged
  void on_add_workspace();
  // The first click arms the two-step remove button, the next disarms it.
  void toggle_remove();
};

// "85%": `value` × 100 without decimals, then "%".
std::string percent_text(float value);

}  // namespace korvo::gui::ui_playground
