// korvo_ui/paint.h — paints a laid-out frame with QPainter: shadows, backgrounds (colours and
// gradients), per-side borders, per-corner radii, opacity, clipping, text, images, SVG rasters
// and canvases (clipped to their bounds); then the deferred overlay layers above the tree. A
// repaint of part of the window visits only the nodes that paint there.
#pragma once

#include "korvo_ui/internal/frame.h"

#include <QtGui/QPainterPath>

class QPainter;
class QRegion;

namespace korvo_ui {

class Window;

// Paints every node, or with `region` only the nodes whose paint areas meet it (the caller clips
// the painter to it); a node that clips its children skips them all when its box misses it.
void paint_frame(internal::Frame& frame, QPainter& painter, Window& window,
                 const QRegion* region = nullptr);

// The outline of `r` with corner radii clamped to half the shorter side.
QPainterPath rounded_path(const QRectF& r, const Corners& radii);

}  // namespace korvo_ui
