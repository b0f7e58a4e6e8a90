// korvo/gui/style/layout_widgets.cpp — the layout and text builders and the connector layer.
#include "korvo/gui/style/layout_widgets.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/dot_grid.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo_ui/paint_key.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;
using korvo_ui::rem;

// The default interface font size: fixed table columns are stated for it.
constexpr float kBaseFontSize = 13;
// The narrowest a fixed table cell or a status dot's box gets.
constexpr float kMinSide = 8;
// Two connectors close together still bow out by this much, so their curves stay apart.
constexpr float kMinControlOffset = 36;
// Length of a dash and of the gap after it, in the painter's units; the connector layer converts
// it to pen widths.
constexpr float kDashLength = 4;

// Shared by the titles, labels and key-value rows below, so weight and size handling change in one
// place.
korvo_ui::Element bold_text(std::string text, float size, Rgba color) {
  return korvo_ui::text(std::move(text))
      .text_size(px(size))
      .font_weight(700)
      .text_color(to_hsla(color));
}

}  // namespace

korvo_ui::Element section_title(const Theme& theme, std::string text, float size) {
  return bold_text(std::move(text), size, theme.fg);
}

korvo_ui::Element muted_label(const Theme& theme, std::string text, float size) {
  return bold_text(std::move(text), size, theme.muted);
}

// Takes key and value as one string already joined by the caller, and looks the same as
// section_title.
korvo_ui::Element key_value_row(const Theme& theme, std::string text, float size) {
  return bold_text(std::move(text), size, theme.fg);
}

// justify_between pushes the title to the left edge and the end element to the right. The header
// does not shrink, so it keeps its height when the pane's content is too tall.
korvo_ui::Element side_pane_header(const Theme& theme, float ui_size, std::string title,
                                   korvo_ui::Element end) {
  return korvo_ui::div()
      .flex()
      .flex_row()
      .items_center()
      .justify_between()
      .h(korvo_ui::px(sized(ui_size, 27)))
      .flex_shrink_0()
      .px(korvo_ui::rem(1))
      .border_b(1)
      .border_color(to_hsla(theme.border))
      .child(muted_label(theme, std::move(title), sized(ui_size, -2)))
      .child(std::move(end));
}

// Only the box follows size; the dot stays 8 across. A size of 20 centres the dot with 6 on each
// side, and a size of 4 is raised to 8 so the dot still fits.
korvo_ui::Element status_dot(Rgba color, float size) {
  return korvo_ui::div()
      .flex()
      .items_center()
      .justify_center()
      .flex_shrink_0()
      .size(px(std::max(size, kMinSide)))
      .child(korvo_ui::div().size(px(8)).flex_shrink_0().rounded_full().bg(to_hsla(color)));
}

// An empty box whose left and bottom borders are the line; it has no length of its own and takes
// it from how the parent stretches it.
korvo_ui::Element divider_line(const Theme& theme) {
  return korvo_ui::div().flex().flex_row().border_b(1).border_l(1).border_color(
      to_hsla(theme.border));
}

korvo_ui::Element table_cell(const Appearance& appearance, const Theme& theme, bool fixed,
                             float width, bool last) {
  // The zero minimum width lets a cell become narrower than its content.
  auto cell = korvo_ui::div().flex().items_center().px(rem(0.5)).min_w(px(0)).flex_shrink_0();
  if (fixed) {
    // Fixed widths grow with the interface font: 120 stays 120 at size 13 and becomes 123 at size
    // 16, while a width of 5 at size 13 is raised to 8.
    cell.w(px(std::max(width - kBaseFontSize + appearance.ui_font_size, kMinSide)));
  } else {
    // A zero basis shares the leftover width equally among the flexible cells whatever they
    // contain; flex_shrink(1) replaces the flex_shrink_0 set above.
    cell.flex_grow(1).flex_shrink(1).flex_basis(px(0));
  }
  // The right border separates neighbouring cells, so the last one goes without.
  if (!last) cell.border_r(1).border_color(to_hsla(theme.border));
  return cell;
}

// items_stretch gives the cells the row's full height, so their right borders run from top to
// bottom.
korvo_ui::Element table_header_row(std::string id, const Theme& theme, float ui_size) {
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_stretch()
      .h(px(sized(ui_size, 13)))
      .bg(to_hsla(theme.panel_dim))
      .border_b(1)
      .border_color(to_hsla(theme.border));
}

// The label column has a fixed width that does not shrink, so values line up across rows of the
// same ui_size. The value takes the rest and may wrap: the height is only a minimum, and
// items_start keeps the label level with the first line.
korvo_ui::Element detail_row(const Theme& theme, float ui_size, std::string label,
                             korvo_ui::Element value, float value_size) {
  return korvo_ui::div()
      .flex()
      .flex_row()
      .items_start()
      .gap(rem(0.75))
      .min_h(px(sized(ui_size, 9)))
      .child(korvo_ui::div()
                 .w(px(sized(ui_size, 59)))
                 .flex_shrink_0()
                 .text_size(px(sized(ui_size, -1)))
                 .text_color(to_hsla(theme.muted))
                 .child(std::move(label)))
      .child(korvo_ui::div()
                 .flex_1()
                 .min_w_0()
                 .text_size(px(value_size))
                 .text_color(to_hsla(theme.panel_fg))
                 .child(std::move(value)));
}

// A title wider than its cell is clipped, not spilled into the next column.
korvo_ui::Element table_header_title(std::string title, const Theme& theme, float ui_size) {
  return korvo_ui::div()
      .overflow_hidden()
      .text_size(px(sized(ui_size, -2)))
      .font_bold()
      .text_color(to_hsla(theme.muted))
      .child(std::move(title));
}

// Height and radius are derived: a text size of 10 gives a tag 17 high, and a corner radius of 6
// gives the tag 4. Text size and colour are set on the box, so plain text content needs no styling
// of its own.
korvo_ui::Element outline_tag(korvo_ui::Element content, const Theme& theme, float size) {
  return korvo_ui::div()
      .flex()
      .flex_row()
      .items_center()
      .flex_shrink_0()
      .h(px(1.7f * size))
      .px(px(6))
      .rounded(px(2 * corner_radius() / 3))
      .border_1()
      .border_color(to_hsla(theme.border))
      .text_size(px(size))
      .text_color(to_hsla(theme.muted))
      .child(std::move(content));
}

korvo_ui::Element outline_tag(std::string label, const Theme& theme, float size) {
  return outline_tag(korvo_ui::text(std::move(label)), theme, size);
}

// The colours set here come after those of outline_tag and replace its border and muted text
// colours; the layout stays shared.
korvo_ui::Element tinted_tag(std::string label, Rgba color, const Theme& theme, float size) {
  return outline_tag(std::move(label), theme, size)
      .border_color(to_hsla(color))
      .text_color(to_hsla(color));
}

// The zero minimum widths on the row and the text let a long name be truncated while the icon
// keeps its size. The tag around them does not shrink in a flex row, so a width limit has to come
// from the caller.
korvo_ui::Element branch_label(const Theme& theme, std::string name, float size) {
  auto row =
      korvo_ui::div()
          .flex()
          .flex_row()
          .items_center()
          .gap(px(4))
          .min_w(px(0))
          .child(icon("git-branch").size(px(size)).flex_shrink_0().text_color(to_hsla(theme.muted)))
          .child(korvo_ui::text(std::move(name)).truncate().min_w(px(0)));
  return outline_tag(std::move(row), theme, size);
}

// Has vertical padding only, so the caller's rows reach the side borders and bring their own
// horizontal padding.
korvo_ui::Element section_card(const Theme& theme) {
  return korvo_ui::div()
      .flex()
      .flex_col()
      .mx(rem(0.75))
      .py(rem(0.75))
      .rounded(px(corner_radius()))
      .bg(to_hsla(theme.panel_dim))
      .border_1()
      .border_color(to_hsla(theme.border));
}

// The title is 2 smaller than the interface font but never under 8: 13 gives 11, and 9 gives 8.
// The children follow it in the order given.
korvo_ui::Element insight_section(const Theme& theme, float ui_size, std::string title,
                                  std::vector<korvo_ui::Element> children) {
  auto section = korvo_ui::div()
                     .flex()
                     .flex_col()
                     .gap(rem(0.75))
                     .p(rem(0.75))
                     .rounded(px(corner_radius()))
                     .border_1()
                     .border_color(to_hsla(theme.border))
                     .child(muted_label(theme, std::move(title), std::max(ui_size - 2, 8.0f)));
  for (auto& child : children) section.child(std::move(child));
  return section;
}

korvo_ui::Element bordered_box(const Theme& theme, std::optional<Rgba> hover) {
  auto box = korvo_ui::div()
                 .flex()
                 .flex_row()
                 .items_center()
                 .rounded(px(corner_radius()))
                 .border_1()
                 .border_color(to_hsla(theme.border));
  if (!hover) return box;
  // The box is transparent at rest and takes the tint on hover; without a hover colour the plain
  // box was returned above.
  return tinted_child(std::move(box), korvo_ui::transparent(), *hover, 2);
}

// The text's width limit scales with its font, 360 at size 12, so lines break after about the same
// number of characters at each text size.
korvo_ui::Element empty_state_titled(const Theme& theme, const TextScale& sizes,
                                     korvo_ui::Element icon_element, std::string title,
                                     std::string text) {
  return korvo_ui::div()
      .flex()
      .flex_col()
      .items_center()
      .justify_center()
      .gap(rem(0.75))
      .px(rem(1.5))
      .text_center()
      .child(std::move(icon_element))
      .child(section_title(theme, std::move(title), sizes.second))
      .child(korvo_ui::text(std::move(text))
                 .text_size(px(sizes.third))
                 .text_color(to_hsla(theme.muted))
                 .max_w(px(30 * sizes.third)));
}

korvo_ui::Element clip_reveal(korvo_ui::Element content, float amount, float unit) {
  // A NaN or negative amount would give a nonsense width; it reveals nothing instead.
  const float shown = amount > 0 ? amount : 0.0f;
  // The outer box clips and the inner one is at least one unit wide, so the content keeps its full
  // layout while it is revealed and does not rewrap. With a unit of 200, an amount of 0.25 shows
  // 50 of a 200 wide inner box; an amount of 1.5 makes both 300.
  return korvo_ui::div()
      .flex()
      .flex_row()
      .flex_shrink_0()
      .overflow_hidden()
      .w(px(shown * unit))
      .child(korvo_ui::div()
                 .flex()
                 .flex_row()
                 .flex_shrink_0()
                 .w(px(std::max(shown, 1.0f) * unit))
                 .h_full()
                 .child(std::move(content)));
}

ConnectorShape connector_shape(const Connector& c, float line_width) {
  // The arrow head grows with the line but not below 7: a width of 1.5 gives a length of 7 and a
  // half base of 3.85, a width of 3 gives 14 and 7.7.
  const double length = std::max(line_width / 1.5, 1.0) * 7;
  const double half_base = 0.55 * length;
  // Half the horizontal distance, with a floor: ends 200 apart give 100, ends 40 apart give 36
  // instead of 20.
  const double u = std::max(std::abs(c.end.x() - c.start.x()) * 0.5, double{kMinControlOffset});
  ConnectorShape s;
  s.start = c.start;
  s.tip = c.end;
  // The head's base lies on the side the curve comes from. The curve ends at the base and not at
  // the tip, so a thick stroke does not blunt the point.
  const double base_x = c.arrives_right ? c.end.x() + length : c.end.x() - length;
  s.base = QPointF(base_x, c.end.y());
  s.base_upper = QPointF(base_x, c.end.y() - half_base);
  s.base_lower = QPointF(base_x, c.end.y() + half_base);
  // Each control point shares the y of its end, so the curve leaves and arrives horizontally, in
  // line with the head.
  s.control1 = QPointF(c.leaves_right ? c.start.x() + u : c.start.x() - u, c.start.y());
  s.control2 = QPointF(c.arrives_right ? base_x + u : base_x - u, c.end.y());
  return s;
}

QRectF connector_reach(const ConnectorShape& s, float line_width) {
  // A cubic lies inside the hull of its control points; the head lies within its three corners.
  const QPointF points[] = {s.start, s.control1, s.control2, s.base,
                            s.tip,   s.base_upper, s.base_lower};
  // Starts from the first point, so the box never takes in an origin that no connector touches.
  double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (const QPointF& q : points) {
    left = std::min(left, q.x());
    right = std::max(right, q.x());
    top = std::min(top, q.y());
    bottom = std::max(bottom, q.y());
  }
  // The stroke reaches half its width to each side of the curve, so a full width of padding leaves
  // room for antialiased edges.
  const double pad = line_width;
  return QRectF(QPointF(left - pad, top - pad), QPointF(right + pad, bottom + pad));
}

korvo_ui::Element connector_layer(std::vector<Connector> connectors, float line_width) {
  // The layer repaints only when a connector changes: a board's arrows stay put while the rest of
  // the frame moves.
  korvo_ui::PaintKey key;
  // The key has to cover everything paint reads. A new Connector field that changes the drawing
  // must be added here too, or the layer keeps showing the old picture.
  key.add(line_width).add(connectors.size());
  for (const Connector& c : connectors) {
    key.add(c.color.h).add(c.color.s).add(c.color.l).add(c.color.a);
    key.add(c.start.x()).add(c.start.y()).add(c.end.x()).add(c.end.y());
    key.add(c.leaves_right).add(c.arrives_right).add(c.dashed);
  }
  // Moves the connectors into the callback, so the key must be complete before this line.
  auto paint = [connectors = std::move(connectors), line_width](QRectF b, QPainter& p,
                                                                korvo_ui::Window&) {
    if (connectors.empty()) return;
    // Only the connectors that reach the painted part are stroked: a large canvas shows a few.
    const QRectF clip = painted_area(p).translated(-b.topLeft());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Connector points are relative to the layer's top-left corner. The clip above was shifted the
    // opposite way, which puts it in the same coordinates as the reach it is tested against.
    p.translate(b.topLeft());
    for (const Connector& c : connectors) {
      const ConnectorShape s = connector_shape(c, line_width);
      if (!clip.intersects(connector_reach(s, line_width))) continue;
      const QColor color = c.color.to_qcolor();
      QPainterPath curve(s.start);
      curve.cubicTo(s.control1, s.control2, s.base);
      QPen pen(color, line_width);
      // Qt's default square cap would lengthen each dash by half a pen width at both ends and eat
      // into the gaps.
      pen.setCapStyle(Qt::FlatCap);
      // The width test also guards the division below; a zero width draws a solid line.
      if (c.dashed && line_width > 0) {
        // Qt states dash patterns in pen widths.
        const double unit = kDashLength / line_width;
        // At a line width of 2 the unit is 2 pen widths, so dash and gap are each 4 long.
        pen.setDashPattern({unit, unit});
      }
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(curve);
      // Without a pen the head is exactly its three corners, with no outline or dashes around it.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPolygon(QPolygonF({s.tip, s.base_upper, s.base_lower}));
    }
    p.restore();
  };
  // The canvas has nothing to learn at prepaint, so that callback is empty.
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {}, std::move(paint))
      .paint_key(key.value())
      .absolute()
      .top(px(0))
      .left(px(0))
      .size_full();
}

}  // namespace korvo::gui::style
