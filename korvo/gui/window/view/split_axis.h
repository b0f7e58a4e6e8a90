// korvo/gui/window/view/split_axis.h — how the terminal panes share the main area with an open
// work page (tasks, mission control, automations): page left and panes right, page on top and
// panes below, or the page alone.
#pragma once

namespace korvo::gui {

enum class SplitAxis { None, SideBySide, Stacked };

}  // namespace korvo::gui
