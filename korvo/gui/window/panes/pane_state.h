// korvo/gui/window/panes/pane_state.h — what a main window keeps between frames about the pointer
// over its terminal panes, and the flags of the overlays that cover the grid. The pointer handlers
// and the pane area change these; the overlays' own code sets their flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/terminal/pane_frames.h"
#include "korvo/gui/text_input/selection.h"

namespace korvo::gui {

struct PanePointer {
  std::optional<text_input::GridCell> press_cell;  // where the current left press landed
  std::optional<text_input::GridCell> hover_cell;
  std::optional<text_input::Selection> selection;
  std::vector<terminal::FrameRect> selection_frames;  // the frames when the selection began
  bool selecting = false;          // a left press that started on the grid is in progress
  bool selection_dragged = false;  // the selection changed during the current press
  // The orientation (horizontal?) of the divider a forwarded press is dragging, and of the one
  // under the pointer.
  std::optional<bool> divider_drag;
  std::optional<bool> hover_divider;
  text_input::GridCell forwarded_cell;  // the last cell reported during a divider drag
  bool control_held = false;            // Control at the last pointer move
  bool link_opened_on_press = false;    // a Control right press opened a link
};

// A stop or delete of a session that waits for its confirmation click.
struct SessionConfirm {
  std::string name;
  bool is_delete = false;
};

// Overlays and panels that take the pointer or the keys from the grid.
struct OverlayFlags {
  bool full_grid_overlay = false;  // blocks the pointer over the whole grid
  bool session_menu_open = false;
  std::optional<SessionConfirm> session_confirm;  // in the session menu
  std::optional<std::string> session_icon_menu;   // the session whose icon choices are unfolded
  bool pinned_open = false;        // the pinned-workspaces view
  bool pinned_here = false;        // it has entries (the session has pins)
  bool folder_picker_open = false;
  bool palette_open = false;
  bool quick_open_open = false;
  bool context_menu_open = false;   // one of the window's popover menus
  bool right_sidebar_focused = false;  // the right sidebar holds the keyboard
};

}  // namespace korvo::gui
