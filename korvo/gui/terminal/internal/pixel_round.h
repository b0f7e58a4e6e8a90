// korvo/gui/terminal/internal/pixel_round.h — the one rounding rule of the pane's geometry, so
// that card edges and box-drawing strokes computed apart land on the same pixel.
#pragma once

#include <cmath>

namespace korvo::gui::terminal::internal {

// Half away from zero: edges that must meet round alike on both sides of zero.
inline float rnd(float v) { return std::round(v); }

}  // namespace korvo::gui::terminal::internal
