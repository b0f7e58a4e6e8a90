// korvo/gui/terminal/box_line_paint.h — strokes box-drawing lines on a pane's canvas: straight
// arms and rounded corners (two arms joined by a cubic curve), given as a segment list that a
// segment of kind 2 ends. The row painter strokes its box paths through the same path builder.
//   pane.child(box_line_canvas(std::move(segments), 1.0f).absolute().size_full());
#pragma once

#include <QtGui/QPainterPath>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "korvo/gui/terminal/box_drawing.h"
#include "korvo_ui/color.h"
#include "korvo_ui/element.h"

class QPainter;

namespace korvo::gui::terminal {

// One segment of the list: kind 0 a straight line p0→p1; kind 1 a rounded corner p0→p1, a cubic
// with controls p2, p3 to p4, then p4→p5; kind 2 ends the list (its points are not read).
// Points are relative to the canvas origin.
struct BoxLineSegment {
  std::uint32_t kind = 0;
  std::array<PointF, 6> points{};
  korvo_ui::Hsla color;
};
inline constexpr std::uint32_t kBoxLineEnd = 2;

// The outline of `path` with its points offset by `origin`.
QPainterPath box_path(const BoxPath& path, QPointF origin);

// Strokes each segment in order with `line_width`, until a kind-2 segment or the list's end.
// A kind other than 0, 1 and 2 is skipped.
void box_line_paint(QPainter& p, QPointF origin, std::span<const BoxLineSegment> segments,
                    float line_width);

// A canvas painting `segments` with its top-left corner as their origin.
korvo_ui::Element box_line_canvas(std::vector<BoxLineSegment> segments, float line_width);

}  // namespace korvo::gui::terminal
