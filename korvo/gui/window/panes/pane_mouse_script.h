// korvo/gui/window/panes/pane_mouse_script.h — the fake daemon's script for the pane mouse tests:
// two panes side by side (columns 0-39 and 40-79, rows 1-22) on an 80x24 screen, with text, OSC 8
// hyperlinks, the daemon's link attribute and paths in the left one. Kept apart from the window's
// headers so that the JSON it is built from is compiled in one file.
//   f.script(pane_mouse_script());
#pragma once

#include <cstdint>
#include <string>

namespace korvo::gui::testing {

// The frame, then a diff that sets the link attribute on the cell at pane_mouse_link_cell().
std::string pane_mouse_script();
// The index in the frame's cells of the first cell that carries the link attribute.
std::uint32_t pane_mouse_link_cell();

}  // namespace korvo::gui::testing
