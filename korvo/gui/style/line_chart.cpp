/*
 * Turns a list of samples into a painted chart in three stages: samples become points in the plot,
 * neighbouring points become cubic segments, and the painter draws grid, area and line from them.
 * The element builder wraps that painter in a canvas, lays transparent hover columns over it and
 * sets the axis labels around it. Columns and points both divide the plot's width evenly, which is
 * what keeps a tooltip over its sample. The first two stages are pure functions of their input.
 */
#include "korvo/gui/style/line_chart.h"

#include <fmt/format.h>

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvo::gui::style {
namespace {

using korvo_ui::px;

korvo_ui::Element axis_text(std::string text, const Theme& theme, float size) {
  return korvo_ui::div()
      .text_size(px(size))
      .text_color(to_hsla(theme.muted))
      .whitespace_nowrap()
      .child(korvo_ui::text(std::move(text)));
}

// The path must already stand at the first segment's start, since from is not used here. Area and
// line both go through this, so the area's upper edge matches the line exactly.
void follow(QPainterPath& path, std::span<const ChartSegment> segments) {
  for (const ChartSegment& s : segments) path.cubicTo(s.control1, s.control2, s.to);
}

}  // namespace

// With four values in a 100 × 100 plot at the origin the step is 25 and the first x is 12.5; value
// 0 lies at y = 99 and value 1 at y = 1. An empty input returns an empty list.
std::vector<QPointF> chart_points(std::span<const float> values, const QRectF& b) {
  std::vector<QPointF> out;
  out.reserve(values.size());
  const double step = b.width() / static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // NaN fails both comparisons of clamp; read it as 0 so no point leaves the plot.
    const double v = std::isnan(values[i]) ? 0.0 : std::clamp(values[i], 0.0f, 1.0f);
    out.emplace_back(b.x() + (static_cast<double>(i) + 0.5) * step,
                     b.y() + (b.height() - 1) - v * (b.height() - 2));
  }
  return out;
}

// The tangents are y differences per step, not slopes, so this relies on points evenly spaced in
// x.
std::vector<ChartSegment> chart_segments(std::span<const QPointF> pts) {
  const std::size_t n = pts.size();
  // Also protects the unsigned n - 1 and n - 2 below from wrapping around.
  if (n < 2) return {};
  std::vector<double> d(n - 1), t(n);
  for (std::size_t i = 0; i + 1 < n; ++i) d[i] = pts[i + 1].y() - pts[i].y();
  t[0] = d[0];
  t[n - 1] = d[n - 2];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double a = d[i - 1], b = d[i];
    // The harmonic mean leans towards the gentler side: differences 10 and 30 give 15, not 20. A
    // product of zero or less means a peak, a valley or a flat stretch and gives 0, which also
    // keeps a + b from being zero in the division.
    t[i] = a * b > 0 ? 2 * a * b / (a + b) : 0;
  }
  std::vector<ChartSegment> out;
  out.reserve(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double dx = pts[i + 1].x() - pts[i].x();
    out.push_back({pts[i], QPointF(pts[i].x() + dx / 3, pts[i].y() + t[i] / 3),
                   QPointF(pts[i + 1].x() - dx / 3, pts[i + 1].y() - t[i + 1] / 3), pts[i + 1]});
  }
  return out;
}

void line_chart_paint(QPainter& p, const QRectF& b, std::span<const float> values,
                      const Theme& theme) {
  const QColor grid = to_hsla(theme.border).to_qcolor();
  // The height less 1 keeps the bottom line, itself 1 px high, inside the plot.
  for (double y : {b.y() + (b.height() - 1), b.y() + (b.height() - 1) * 0.5, b.y()}) {
    p.fillRect(QRectF(b.x(), y, b.width(), 1), grid);
  }
  // Returns before save(), so the painter's state stays balanced; the grid alone is shown.
  if (values.empty()) return;
  const QColor line = to_hsla(theme.accent).to_qcolor();
  const std::vector<QPointF> pts = chart_points(values, b);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // One point yields no segments, so it would otherwise leave no visible line.
  if (pts.size() == 1) {
    QPainterPath disc;
    disc.addRoundedRect(QRectF(pts[0].x() - 2.5, pts[0].y() - 2.5, 5, 5), 2.5, 2.5);
    p.fillPath(disc, line);
    p.restore();
    return;
  }
  const std::vector<ChartSegment> segments = chart_segments(pts);
  // The same y that chart_points gives value 0, so the area has no height under a zero sample.
  const double bottom = b.y() + b.height() - 1;

  QPainterPath area;
  area.moveTo(pts.front().x(), bottom);
  area.lineTo(pts.front());
  follow(area, segments);
  area.lineTo(pts.back().x(), bottom);
  area.closeSubpath();
  p.fillPath(area, to_hsla(theme.accent.with_alpha_scaled(0.16f)).to_qcolor());

  QPainterPath stroke;
  stroke.moveTo(pts.front());
  follow(stroke, segments);
  QPen pen(line, 1.5);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setMiterLimit(4);
  p.strokePath(stroke, pen);
  p.restore();
}

korvo_ui::Element line_chart(std::string id, const Theme& theme, const TextScale& scale,
                             std::vector<float> values, std::string top_label,
                             std::array<std::string, 2> axis_labels,
                             std::span<const SharedTooltip> tooltips, float height) {
  const float caption = scale.fifth;
  auto overlay = korvo_ui::div().absolute().top(px(0)).left(px(0)).size_full().flex().flex_row();
  // Columns share the width equally, so they line up with the samples only when there is one
  // tooltip per value.
  for (std::size_t i = 0; i < values.size() && i < tooltips.size(); ++i) {
    overlay.child(with_shared_tooltip(
        korvo_ui::div().id(fmt::format("korvo-line-hit-{}", i)).flex_1().h_full(), tooltips[i]));
  }
  // Moves the samples away, so it has to follow the loop above, which reads their count. The paint
  // callback runs later and therefore owns what it needs: a share of the samples and a copy of the
  // theme.
  auto shared = std::make_shared<const std::vector<float>>(std::move(values));
  auto plot = korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                               [shared, theme](QRectF b, QPainter& p, korvo_ui::Window&) {
                                 line_chart_paint(p, b, *shared, theme);
                               })
                  .absolute()
                  .top(px(0))
                  .left(px(0))
                  .size_full();

  // The bottom labels are indented by the label column, 3 × caption, plus 8 px for the 0.5 rem
  // gap, so the first one starts at the plot's left edge.
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .gap(korvo_ui::rem(0.25f))
      .w_full()
      .child(korvo_ui::div()
                 .flex()
                 .flex_row()
                 .gap(korvo_ui::rem(0.5f))
                 .child(korvo_ui::div()
                            .flex()
                            .flex_col()
                            .items_end()
                            .justify_between()
                            .flex_shrink_0()
                            .w(px(3 * caption))
                            .h(px(height))
                            .child(axis_text(std::move(top_label), theme, caption))
                            .child(axis_text("0", theme, caption)))
                 .child(korvo_ui::div()
                            .relative()
                            .flex_1()
                            .min_w_0()
                            .h(px(height))
                            .child(std::move(plot))
                            .child(std::move(overlay))))
      .child(korvo_ui::div()
                 .flex()
                 .flex_row()
                 .justify_between()
                 .pl(px(3 * caption + 8))
                 .child(axis_text(std::move(axis_labels[0]), theme, caption))
                 .child(axis_text(std::move(axis_labels[1]), theme, caption)));
}

}  // namespace korvo::gui::style
