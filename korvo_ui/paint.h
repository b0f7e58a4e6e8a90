// korvo_ui/paint.h — paints a laid-out frame with QPainter: shadows, backgrounds (colours and
// gradients), per-side borders, per-corner radii, opacity, clipping, text, images, SVG rasters
// and canvases; then the deferred overlay layers above the tree.
#pragma once

#include "korvo_ui/internal/frame.h"

#include <QtGui/QPainterPath>

class QPainter;

namespace korvo_ui {

class Window;

void paint_frame(internal::Frame& frame, QPainter& painter, Window& window);

// The outline of `r` with corner radii clamped to half the shorter side.
QPainterPath rounded_path(const QRectF& r, const Corners& radii);

}  // namespace korvo_ui
