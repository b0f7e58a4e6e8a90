// korvo/gui/style/progress_ring.h — the circular gauge of task and card progress: a faint full
// ring as the track and an arc from twelve o'clock, clockwise, in proportion to a percentage.
//   card.child(progress_ring("korvo-task-ring-3", 42.0f, false, theme, 14));
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

class QPainterPath;

namespace korvo::gui::style {

// What the ring paints for a value and a size.
struct RingGeometry {
  float stroke = 1.75f;  // max(size / 7, 1.75)
  float radius = 0;      // (size − stroke) / 2: the stroke's outer edge touches the element
  float angle = 0;       // radians of progress: 0, or at least 0.14 for any positive value
};
RingGeometry ring_geometry(std::optional<float> percent, float size);

// The outline of an arc of `angle` radians (a full circle from 2π) around `centre`, starting at
// the top and running clockwise, as the ring strokes it.
QPainterPath ring_arc_path(QPointF centre, float radius, float angle);

// A `size` × `size` gauge; no value or a negative one shows the track only, values past 100 a
// full arc. The arc is `alert` when `alert` is set, else `accent`.
korvo_ui::Element progress_ring(std::string id, std::optional<float> percent, bool alert,
                                const Theme& theme, float size);

}  // namespace korvo::gui::style
