// korvo/gui/window/panes/pane_hit.h — the pane geometry of a main window as its handlers ask it:
// the shown screen (the frozen copy while the left sidebar moves, else the session's), the rows and
// columns the window hides, the cell width of the terminal font, the grid metrics for the
// window's current size, and the hit tests over them. Nothing is cached but the cell width and
// the frame set the render lays out. UI thread.
//   if (!grid_blocked_at(view, window, x, y)) if (auto cell = pixel_to_cell(view, window, x, y)) …
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "korvo/gui/window/panes/pane_geometry.h"
#include "korvo/settings.h"
#include "korvo_client/messages.h"
#include "korvo_protocol/frame.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

// The frozen screen's frame while present, else the session screen's; null before the first.
const korvo_protocol::frame::FrameData* shown_frame(const KorvoView& view);
// The row revisions of shown_frame's rows.
std::span<const std::uint64_t> shown_row_revisions(const KorvoView& view);
// Top spacing of the current endpoint (`local_terminal_top_spacing` on this machine).
bool top_spacing(const KorvoView& view);
std::uint16_t first_visible_row(const KorvoView& view);
// The daemon's left shell-sidebar columns of the shown screen while its left side is visible.
std::uint16_t hidden_left_columns(const KorvoView& view);
// The daemon's shell-sidebar layout: the screen's current one, else the last one kept; null
// when none ever came.
const korvo_client::ShellSidebars* shell_layout(const KorvoView& view);
// Its left band in cells (0 without a layout).
std::uint16_t shell_sidebar_columns(const KorvoView& view);
ShownGrid shown_grid(const KorvoView& view);

// The terminal font family to measure and draw with: the setting's when installed, else the
// system's fixed-pitch font.
std::string terminal_font_family(const settings::Settings& settings);
// The width of "M" in the terminal font at its size, shaped once per font change.
float cell_size(KorvoView& view);

// Lays out the shown screen's frames into `view.pane_frames`; the root render calls it once
// before anything reads the geometry.
void refresh_pane_frames(KorvoView& view);

PaneMetrics pane_layout_metrics(KorvoView& view, korvo_ui::Window& window);
// True when the point does not reach the grid: an overlay, the header, the pane toolbar, the
// shell-sidebar band while open, or outside the rows and columns shown.
bool grid_blocked_at(KorvoView& view, korvo_ui::Window& window, float x, float y);
std::optional<DividerHit> divider_at(KorvoView& view, korvo_ui::Window& window, float x, float y);
GridRect visible_grid_region(KorvoView& view, korvo_ui::Window& window);
std::optional<GridCell> pixel_to_cell(KorvoView& view, korvo_ui::Window& window, float x, float y);

}  // namespace korvo::gui
