/*
 * Turns each demo control's click, drag or selection into a change of the playground's state and,
 * for the controls that report, a new status line. The picker functions depend on order: a press
 * outside an open list runs dismiss_picker first, then the click it began may run toggle_picker,
 * which reads and clears the remembered picker. Trigger clicks, dismissals and the workspace
 * toggle leave the status alone. Nothing here redraws; the caller does that afterwards.
 */
#include "korvo/gui/ui_playground/playground_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace korvo::gui::ui_playground {
namespace {

std::string_view on_off(bool on) { return on ? "on" : "off"; }

}  // namespace

std::vector<DemoPicker> demo_pickers() {
  return {
      DemoPicker{{"Default", "DeepSeek V4.1 Flash", "Muse Spark 1.3"}, "cpu", 1},
      DemoPicker{{"Default", "Low", "Medium", "High"}, "gauge", 3},
  };
}

// Values outside the range are clamped before scaling, so 1.7 gives "100%" and 0.4 gives "40%".
std::string percent_text(float value) {
  return fmt::format("{:.0f}%", std::clamp(value, 0.0f, 1.0f) * 100.0f);
}

void PlaygroundState::demo_click(DemoKind kind) {
  switch (kind) {
    case DemoKind::Primary:
      if (clicks < std::numeric_limits<std::uint32_t>::max()) ++clicks;
      status = fmt::format("Primary clicked {} times", clicks);
      return;
    case DemoKind::Secondary:
      switch_on = !switch_on;
      status = fmt::format("Toggle is now {}", on_off(switch_on));
      return;
    case DemoKind::Ghost: status = "Ghost clicked"; return;
    case DemoKind::Danger: status = "Danger clicked"; return;
  }
}

void PlaygroundState::on_send() { status = "Send clicked"; }

void PlaygroundState::toggle_picker(std::size_t n) {
  // Copied before the reset, so a dismissal holds back one click at most, whichever picker that
  // click lands on.
  const std::optional<std::size_t> dismissed = dismissed_picker;
  dismissed_picker.reset();
  if (dismissed == n) return;
  // With picker 0 open, a click on 0 closes it, while a click on 1 replaces it, as one optional
  // can hold only one open picker.
  open_picker = open_picker == n ? std::nullopt : std::optional<std::size_t>(n);
}

void PlaygroundState::dismiss_picker() {
  dismissed_picker = open_picker;
  open_picker.reset();
}

void PlaygroundState::select_option(std::string_view label, std::size_t n, std::size_t i) {
  // An unknown picker changes no choice, yet the lists still close and the label is reported. The
  // option index is stored as given, so it must fit that picker's options.
  if (n < pickers.size()) pickers[n].selected = i;
  open_picker.reset();
  dismissed_picker.reset();
  status = fmt::format("Selected {}", label);
}

void PlaygroundState::select_tab(std::string_view label, std::size_t i) {
  selected_tab = i;
  status = fmt::format("{} tab selected", label);
}

void PlaygroundState::toggle_switch() {
  switch_on = !switch_on;
  status = fmt::format("Switch {}", on_off(switch_on));
}

void PlaygroundState::toggle_checkbox() {
  checkbox_on = !checkbox_on;
  status = fmt::format("Checkbox {}", on_off(checkbox_on));
}

void PlaygroundState::set_slider(float value) {
  // NaN is caught first because std::clamp would hand it back unchanged.
  slider_value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  status = "Slider " + percent_text(slider_value);
}

void PlaygroundState::toggle_workspaces() { workspaces_collapsed = !workspaces_collapsed; }

void PlaygroundState::on_add_workspace() { status = "Add workspace"; }

void PlaygroundState::toggle_remove() {
  remove_armed = !remove_armed;
  status = remove_armed ? "Remove armed" : "Remove cancelled";
}

}  // namespace korvo::gui::ui_playground
