// korvo/gui/terminal/glyph_placement.h — where Qt's raster engine puts a glyph for a pen
// position, measured from Qt itself. Qt turns the pen's device position into 26.6 fixed point and
// draws the glyph at one of a few sub-pixel offsets across (four with FreeType's light hinting)
// and at whole pixels down; which steps of 1/64 pixel share an offset depends on the font engine
// and its hinting, so it is found by drawing a probe glyph at every step, once per font, pixel
// ratio and axis in the process. A glyph rasterised once at each offset then has the pixels Qt
// would draw for every pen position. UI thread only.
//   const GlyphPlacement& across = GlyphPlacement::of(font, raw, dpr, Qt::Horizontal);
//   const auto at = across.place(pen_x * dpr);   // at.pixel, at.phase
#pragma once

#include <QtCore/QPointF>
#include <QtGui/QFont>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QRawFont>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvo::gui::terminal {

class GlyphPlacement {
 public:
  struct Place {
    int pixel = 0;           // the whole device pixel the glyph is drawn from
    std::uint8_t phase = 0;  // which of phases() offsets it is drawn at
  };

  // The placement of `raw` (made from `font`) at `dpr` along `axis`: measured by drawing a probe
  // glyph at every 1/64 step and grouping the steps whose glyphs are the same pixels, shifted by
  // whole pixels; kept for the process. No offsets (phases() 0) when the probe draws nothing.
  static const GlyphPlacement& of(const QFont& font, const QRawFont& raw, double dpr,
                                  Qt::Orientation axis);

  // Where Qt draws a glyph whose pen lies at `device` pixels along the axis. Inline: it runs
  // twice for every glyph of a row.
  Place place(double device) const {
    // Qt's own conversion to 26.6 fixed point truncates; the clamp keeps the cast defined.
    constexpr double kLimit = std::numeric_limits<int>::max() / 128.0;
    const int fixed = static_cast<int>(std::clamp(device, -kLimit, kLimit) * 64);
    const int step = fixed & 63;
    return Place{(fixed >> 6) + carry_[step], phase_[step]};
  }
  // The number of offsets (1 when Qt draws at whole pixels only).
  int phases() const { return static_cast<int>(first_step_.size()); }
  // A pen position inside a whole pixel that Qt draws at `phase`: rasterising there gives the
  // glyph of every pen of that phase.
  double offset(std::uint8_t phase) const { return (first_step_[phase] + 0.5) / 64.0; }

 private:
  static GlyphPlacement measure(const QRawFont& raw, double dpr, Qt::Orientation axis);

  std::array<std::uint8_t, 64> phase_{};  // per 1/64 step
  std::array<std::int8_t, 64> carry_{};   // whole pixels the step moves the glyph by
  std::vector<std::uint8_t> first_step_;  // per phase, its first step
};

// Draws one glyph at a time the way the row painter's glyph runs draw it, into an image it keeps.
class GlyphDrawer {
 public:
  // `glyph` of `font` in white on a transparent image of `size` device pixels at `dpr`, with its
  // pen at `pen` device pixels: each pixel's alpha is Qt's coverage, and a pixel is 0 exactly
  // where that is. Valid until the next call.
  const QImage& draw(const QRawFont& font, quint32 glyph, double dpr, QSize size, QPointF pen);

 private:
  QImage image_;
};

// The box of an image's pixels that are not 0.
QRect ink_box(const QImage& img);

}  // namespace korvo::gui::terminal
