// korvo/gui/stats/stats_view_inputs.h — what the statistics page's renders read of the window, and
// the commands their window selector and machine picker hand back. The renders never see the
// window: it fills the inputs each frame and runs the commands (stats_window.cpp,
// stats_picker.cpp), so the trees are tested with inputs the test owns.
//   FiguresInputs in{look, range, *page.stats, rows...};  body.child(render_figures(in));
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/stats/breakdown_rows.h"
#include "korvo/gui/stats/usage_stats.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::stats {

struct StatsLook {
  const style::Theme& theme;
  float ui_size = 13;  // the interface font size
};

// A button of the window selector.
struct RangeChosen {
  UsageRange range = UsageRange::Week;
};
using StatsCommandSink = std::function<void(RangeChosen, korvo_ui::EventContext&)>;

// What the body shows.
enum class BodyState : std::uint8_t {
  Loading,  // no statistics yet, or none in the window while an update runs
  Failed,   // no statistics, and the last read failed
  Empty,    // no sessions in the window
  Figures,
};
BodyState body_state(const std::optional<UsageStats>& stats, bool load_failed, bool update_running);

// The machine picker: an option of its menu (none: all machines), and a press outside the menu.
struct MachineChosen {
  std::optional<std::string> machine;
};
struct MachineMenuDismissed {};
using PickerCommand = std::variant<MachineChosen, MachineMenuDismissed>;
using PickerCommandSink = std::function<void(PickerCommand, korvo_ui::EventContext&)>;

// An indexed machine the picker offers.
struct PickerMachine {
  std::string name;   // "local", or the machine's id
  std::string label;  // as the menu reads it
};

struct PickerInputs {
  StatsLook look;
  std::vector<PickerMachine> machines;  // the indexed machines, in the index's order
  std::optional<std::string> chosen;    // none: all machines
  bool open = false;                    // the menu shows
  // The button's click, as the window opens and closes the menu.
  std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> on_button;
  PickerCommandSink on;
};

struct FiguresInputs {
  StatsLook look;
  UsageRange range = UsageRange::Week;
  const UsageStats& stats;
  std::vector<BreakdownItem> agents, models, projects;
  // Only while machines are shown: no machine chosen and at least two machine groups.
  std::vector<BreakdownItem> machines;
  bool show_machines = false;
  korvo_ui::ScrollHandle scroll;
};

}  // namespace korvo::gui::stats
