// korvo/gui/right_sidebar/right_sidebar_view_inputs.h — what the right sidebar's frame reads of
// the window, and the commands its header, handle and body hand back. The frame never sees the
// window: it fills the inputs each frame, with the tab on show drawn by that tab's own code and the
// header's Browser badge and Ports icon as elements, and runs the commands
// (right_sidebar_frame.cpp).
//   sidebar = render_right_sidebar_frame(std::move(in));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"

namespace korvo::gui::right_sidebar {

// Back or forward in the sidebar's history; a tab of the strip; the Browser and Ports buttons;
// expand; close; a left press on the resize handle at `x`; a left press anywhere on the sidebar.
struct HistoryStepped {
  bool forward = false;
};
struct TabShown {
  RightSidebarTab tab;
};
struct BrowserToggled {};
struct PortsToggled {};
struct ExpandToggled {};
struct ClosePressed {};
struct ResizePressed {
  float x = 0;
};
struct SidebarPressed {};

using FrameCommand = std::variant<HistoryStepped, TabShown, BrowserToggled, PortsToggled,
                                  ExpandToggled, ClosePressed, ResizePressed, SidebarPressed>;
// Runs a command on the UI thread.
using FrameCommandSink = std::function<void(FrameCommand, korvo_ui::EventContext&)>;

// A tab of the strip.
struct StripTab {
  RightSidebarTab tab;
  bool enabled = true;  // Changes and History need a workspace with a branch
  bool shown = false;
};

struct FrameInputs {
  const style::Theme& theme;
  float ui_size = 13;      // the interface font size
  bool pane_gaps = false;  // the sidebar is a card of its own
  style::Rgba background;  // its fill
  float width = 0;         // this frame's, on the sidebar's spring
  float offset = 0;        // from the window's right edge while it slides in
  RightSidebarTab selected = RightSidebarTab::Files;  // the tab the person picked
  std::vector<StripTab> strip;
  bool can_step_back = false;
  bool can_step_forward = false;
  bool expanded = false;
  std::string ports_title;  // the Ports button's tooltip
  // What the window draws: the Browser badge and the Ports icon of the header, the tab on show
  // (none: an empty area) and its footer (none: no footer).
  korvo_ui::Element browser_badge;
  korvo_ui::Element ports_icon;
  std::optional<korvo_ui::Element> content;
  std::optional<korvo_ui::Element> footer;
  FrameCommandSink on;
};

}  // namespace korvo::gui::right_sidebar
