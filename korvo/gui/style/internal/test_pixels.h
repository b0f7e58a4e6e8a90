// korvo/gui/style/internal/test_pixels.h — reading rendered frames in the kit's tests: a pixel's
// colour and where a painted shape lies along one row.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

namespace korvo::gui::style::internal {

inline QColor color_at(const QImage& im, int x, int y) { return im.pixelColor(x, y); }

// The first x on row `y` whose alpha is at least `min_alpha`, and how many such pixels the row
// has (a shape's left edge and width).
struct Run {
  int first = -1;
  int count = 0;
};
inline Run painted_run(const QImage& im, int y, int min_alpha = 128) {
  Run r;
  for (int x = 0; x < im.width(); ++x) {
    if (im.pixelColor(x, y).alpha() < min_alpha) continue;
    if (r.first < 0) r.first = x;
    ++r.count;
  }
  return r;
}

}  // namespace korvo::gui::style::internal
