// korvo/gui/history/history_view_inputs.h — what the History tab's render reads of the window, and
// the commands its header, rows, divider and file headers hand back. The render never sees the
// window: it fills the inputs each frame and runs the commands (history_window.cpp). The render
// keeps its two lists' element state in the tab's record.
//   HistoryInputs in{look, tab, 240, width, on};  area.child(render_history_tab(in, window));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/events.h"

namespace korvo::gui::history {

struct HistoryLook {
  const style::Theme& theme;
  float ui_size = 13;                    // S, the interface font size
  std::optional<std::string> ui_family;  // the interface font (none: the system's)
  std::string code_family;               // the commit ids' and diffs' font, as installed
};

// The header's Refresh; a commit row; Show more; a left press on the divider at `y`; a file
// header of the commit on show.
struct RefreshPressed {};
struct CommitPicked {
  std::string sha;
};
struct MorePressed {};
struct DividerPressed {
  float y = 0;
};
struct FileToggled {
  std::size_t file = 0;
};

using HistoryCommand =
    std::variant<RefreshPressed, CommitPicked, MorePressed, DividerPressed, FileToggled>;
// Runs a command on the UI thread.
using HistoryCommandSink = std::function<void(HistoryCommand, korvo_ui::EventContext&)>;

struct HistoryInputs {
  HistoryLook look;
  HistoryTab& tab;        // the commits and the detail; the render keeps its lists' state here
  float list_height = 0;  // the commit list's, as the divider set it
  float width = 0;        // the sidebar's width this frame; the tab fills its height
  HistoryCommandSink on;
};

}  // namespace korvo::gui::history
