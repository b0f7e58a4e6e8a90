// korvo/gui/style/line_chart.h — a small time-series chart: a smoothed (monotone cubic) line over
// evenly spaced samples with a translucent area under it, three grid lines, a vertical axis with
// a top label and "0", first and last axis labels, and one hover column per sample carrying the
// caller's tooltip. Samples are fractions of the plot's height, clamped to 0..1.
//   page.child(line_chart("korvo-usage-chart", theme, scale, values, "1.2B", {"Mon", "Sun"},
//                         tooltips, 120));
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include "korvo/gui/style/shared_tooltip.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

class QPainter;

namespace korvo::gui::style {

// Where sample i lies in a plot at `bounds`: x at the middle of its column, y from the bottom
// grid line (value 0) to one pixel below the top edge (value 1).
std::vector<QPointF> chart_points(std::span<const float> values, const QRectF& bounds);

// One cubic segment of the curve: from a sample to the next, with its two control points.
struct ChartSegment {
  QPointF from, control1, control2, to;
};
// The monotone cubic through `points`: tangents flat at every local peak or valley (so the curve
// never overshoots between samples), one segment per neighbouring pair.
std::vector<ChartSegment> chart_segments(std::span<const QPointF> points);

// Paints the grid, then the area and the line (a disc for a single sample) into `bounds`.
void line_chart_paint(QPainter& p, const QRectF& bounds, std::span<const float> values,
                      const Theme& theme);

korvo_ui::Element line_chart(std::string id, const Theme& theme, const TextScale& scale,
                             std::vector<float> values, std::string top_label,
                             std::array<std::string, 2> axis_labels,
                             std::span<const SharedTooltip> tooltips, float height);

}  // namespace korvo::gui::style
