// korvo/gui/style/dot_grid.h — the dotted background of a pannable canvas (the orchestration
// board): 2 × 2 px dots every `spacing` px, anchored at the canvas's top-left corner, painted
// only where the canvas is visible, however large it is.
//   board.child(dot_grid(to_hsla(theme.border), 24).absolute().size_full());
#pragma once

#include <QtCore/QRectF>

#include "korvo_ui/color.h"
#include "korvo_ui/element.h"

class QPainter;

namespace korvo::gui::style {

// The first dot for a canvas at `bounds` seen through `visible`: the grid
// point at or before the visible top-left corner (never before the canvas's own corner).
QPointF dot_grid_origin(const QRectF& bounds, const QRectF& visible, float spacing);

// The part of the painter's current coordinates that a paint can reach: its clip, else its
// device's area (a large canvas painted without a clip still shows only the window's part).
QRectF painted_area(const QPainter& p);

// Paints the dots of a canvas at `bounds` that lie inside the painted area (painted_area);
// nothing when that area is empty or `spacing` is not positive.
void dot_grid_paint(QPainter& p, const QRectF& bounds, korvo_ui::Hsla color, float spacing);

// A canvas element painting the grid; size it as the caller's background.
korvo_ui::Element dot_grid(korvo_ui::Hsla color, float spacing);

}  // namespace korvo::gui::style
