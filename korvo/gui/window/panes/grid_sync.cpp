#include "korvo/gui/window/panes/grid_sync.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/connection.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

constexpr double kMax16 = std::numeric_limits<std::uint16_t>::max();

std::uint16_t saturate(double v) {
  if (!(v > 0)) return 0;  // NaN too
  return static_cast<std::uint16_t>(std::min(v, kMax16));
}

std::uint16_t cell_px(float v) {
  const double rounded = std::isfinite(v) ? std::round(static_cast<double>(v)) : 1.0;
  return static_cast<std::uint16_t>(std::clamp(rounded, 1.0, kMax16));
}

// The left band of the daemon's sidebar layout; none without a layout or a daemon.
std::optional<std::uint16_t> left_band(const KorvoView& v) {
  const auto* layout = shell_layout(v);
  if (v.daemon_missing || layout == nullptr) return std::nullopt;
  return layout->layout.left.width;
}

bool layout_moving(const KorvoView& v) {
  const LayoutMotion& m = v.layout_motion;
  return v.sidebar_reveal_start || m.moving() || m.resize_drag || m.expanded;
}

}  // namespace

WindowSize grid_size(const GridSizeInputs& in) {
  WindowSize size;
  double columns = in.metrics_columns;
  // The daemon's left band always starts at the grid's left edge.
  if (in.left_band_columns) {
    const double progress = std::isfinite(in.sidebar_progress) ? in.sidebar_progress : 1.0;
    columns += std::max(std::round(*in.left_band_columns * progress), 0.0);
  }
  size.columns = saturate(columns);
  size.rows = saturate(static_cast<double>(in.metrics_rows) + 2 + (in.top_spacing ? 0 : 1));
  size.cell_width = cell_px(in.cell_width);
  size.cell_height = cell_px(in.line_height);
  return size;
}

void sync_grid_size(KorvoView& v, korvo_ui::Window& window) {
  // Each frame of a sidebar's motion would be a resize; the one at rest is what counts.
  if (layout_moving(v)) return;
  const PaneMetrics m = pane_layout_metrics(v, window);
  const WindowSize size = grid_size({m.cols, m.rows, m.cell_width, m.line_height, left_band(v),
                                     v.sidebar_progress, top_spacing(v)});
  if (size == v.core.window_size) return;
  const WindowSize previous = v.core.window_size;
  v.core.window_size = size;
  const Instant now = window.app().now();
  const bool local = !v.endpoint;
  if (local) {
    if (v.core.resize_batch.started) v.core.resize_batch.session_size = size;
    v.core.interrupt_predictions = true;
    // A stopped writer drops the resize; the next full-frame request sends the size again.
    if (v.connection) (void)v.connection->send(resize_message(size));
  }
  // A machine's daemon gets the size from the pump once the window is still.
  v.core.resize_batch.note_change(previous, now, /*session_takes_part=*/!local);
}

}  // namespace korvo::gui
