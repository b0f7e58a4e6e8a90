/*
 * Prepares the frame and the settings the grid renderer draws from. Unconfirmed typing is drawn
 * into a copy of the screen kept in the view, so the real screen stays as the daemon sent it. That
 * copy is reused while the screen's revisions stand still, and rows holding predictions get
 * revision 0 so they are not taken for unchanged.
 */
#include "korvo/gui/window/panes/pane_scene.h"

#include <algorithm>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/predict.h"
#include "korvo_client/surface.h"

namespace korvo::gui {

const korvo_protocol::frame::FrameData* local_echo_frame(KorvoView& v) {
  if (v.core.frozen_screen || !v.endpoint || !v.screen || !v.screen->frame ||
      !v.core.predictor.has_visible_predictions()) {
    return nullptr;
  }
  const korvo_protocol::frame::FrameData& screen = *v.screen->frame;
  const std::vector<std::uint64_t>& revisions = v.screen->row_revisions;
  LocalEchoFrame& echo = v.core.echo_frame ? *v.core.echo_frame : v.core.echo_frame.emplace();
  // While the revisions and sizes match, restoring the previously drawn cells is enough and the
  // full copy is skipped. Empty revisions prove nothing about the screen, so they lead to a full
  // copy.
  if (!revisions.empty() && echo.source_revisions == revisions &&
      echo.frame.width == screen.width && echo.frame.height == screen.height &&
      echo.frame.cells.size() == screen.cells.size()) {
    for (std::size_t i : echo.drawn) echo.frame.cells[i] = screen.cells[i];
    echo.frame.cursor = screen.cursor;
    echo.frame.cursor_visible = screen.cursor_visible;
  } else {
    echo.frame = screen;
    echo.source_revisions = revisions;
  }
  // Cleared only after the restore above has used the list; draw_over then fills it for the next
  // call.
  echo.drawn.clear();
  return v.core.predictor.draw_over(echo.frame, echo.drawn) ? &echo.frame : nullptr;
}

std::vector<std::uint64_t> local_echo_revisions(const KorvoView& v) {
  const std::span<const std::uint64_t> shown = shown_row_revisions(v);
  std::vector<std::uint64_t> out(shown.begin(), shown.end());
  for (const auto& p : v.core.predictor.pending()) {
    if (p.row < out.size()) out[p.row] = 0;
  }
  return out;
}

// Row revisions and toolbar content keep their defaults here, for the caller to set. The result
// points into the view's pane frames, so the view must outlive its use.
PaneRenderInputs pane_render_inputs(const KorvoView& v, const PaneMetrics& m,
                                    const korvo_protocol::frame::FrameData& frame,
                                    const terminal::ThemeTokens& theme) {
  PaneRenderInputs in;
  in.frame = &frame;
  in.theme = &theme;
  in.font_family = terminal_font_family(v.settings);
  in.hidden_left_columns = hidden_left_columns(v);
  in.first_visible_row = first_visible_row(v);
  in.rows = m.rows;
  in.cols = m.cols;
  in.font_size = v.settings.terminal_font_size;
  in.cell_width = m.cell_width;
  in.line_height = m.line_height;
  // The metrics place the grid in the window; the area starts after the sidebar and the
  // work page.
  in.grid_x = m.inner_pad;
  in.grid_y = m.top_shift;
  in.left_pad = m.inner_pad;
  in.right_pad = m.inner_pad;
  // A negative shift moves the grid up but leaves no space above it: with -4, grid_y is -4 and the
  // inset 0.
  in.top_inset = std::max(m.top_shift, 0.0f);
  in.bottom_inset = m.bottom_margin;
  in.activity = v.core.motion_fade.value;
  in.cursor_phase = v.core.caret_blink.opacity;
  in.corner_radius = style::corner_radius();
  in.frames = &v.core.pane_frames;
  in.pane_gaps = v.settings.pane_gaps;
  return in;
}

}  // namespace korvo::gui
