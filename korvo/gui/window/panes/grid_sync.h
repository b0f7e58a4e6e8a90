// korvo/gui/window/panes/grid_sync.h — the grid size the daemon lays its panes out in, kept in step
// with the window. Every render works out what the pane area holds; a change is stored, sent at
// once to the local daemon, and recorded in the resize batch, which the event pump sends to a
// machine's daemon (and to the links) once the window has been still. UI thread.
//   sync_grid_size(view, window);  // the root render's upkeep, before the tree is built
#pragma once

#include <cstdint>
#include <optional>

#include "korvo/gui/window/panes/resize_batch.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

// What the grid size is made of.
struct GridSizeInputs {
  std::uint16_t metrics_columns = 0;
  std::uint16_t metrics_rows = 0;
  float cell_width = 0;
  float line_height = 0;
  // The daemon's left shell-sidebar band in cells; none without a layout, or while the daemon is
  // missing.
  std::optional<std::uint16_t> left_band_columns;
  float sidebar_progress = 1;  // the left sidebar's open spring
  bool top_spacing = true;     // of the endpoint on show
};

// The band's columns belong to the daemon's grid even while the window hides them, so they are
// added back as far as the sidebar is open; the rows add the daemon's header and status rows
// (and the spacing row when top spacing is off). Every value saturates at 65535; the cell sizes
// are rounded and kept within 1..65535.
WindowSize grid_size(const GridSizeInputs& in);

// The root render's upkeep; skipped while the left sidebar or the right sidebar moves, while
// the right sidebar's handle is dragged and while it is expanded.
void sync_grid_size(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui
