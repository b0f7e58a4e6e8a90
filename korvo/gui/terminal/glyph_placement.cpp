// korvo/gui/terminal/glyph_placement.cpp — measuring Qt's glyph offsets with a probe glyph.
#include "korvo/gui/terminal/glyph_placement.h"

#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace korvo::gui::terminal {
namespace {

// The inked pixels of an image: their box and their alpha, row by row.
struct Ink {
  QRect box;
  std::vector<std::uint8_t> alpha;
  bool same_pixels(const Ink& o) const { return box.size() == o.box.size() && alpha == o.alpha; }
};

Ink ink_of(const QImage& img) {
  Ink out{ink_box(img), {}};
  for (int y = out.box.top(); y <= out.box.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = out.box.left(); x <= out.box.right(); ++x) out.alpha.push_back(qAlpha(line[x]));
  }
  return out;
}

}  // namespace

const QImage& GlyphDrawer::draw(const QRawFont& font, quint32 glyph, double dpr, QSize size,
                                QPointF pen) {
  if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(dpr);
  image_.fill(Qt::transparent);
  QPainter p(&image_);
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes({glyph});
  run.setPositions({pen / dpr});
  p.setPen(Qt::white);
  p.drawGlyphRun(QPointF(0, 0), run);
  return image_;
}

QRect ink_box(const QImage& img) {
  const int w = img.width(), h = img.height();
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (line[x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

const GlyphPlacement& GlyphPlacement::of(const QFont& font, const QRawFont& raw, double dpr,
                                         Qt::Orientation axis) {
  // Where Qt puts glyphs depends on the font engine alone, which lasts as long as the process.
  static std::map<std::tuple<std::string, double, int>, GlyphPlacement> measured;
  const auto key = std::tuple(font.key().toStdString(), dpr, static_cast<int>(axis));
  auto it = measured.find(key);
  if (it == measured.end()) it = measured.emplace(key, measure(raw, dpr, axis)).first;
  return it->second;
}

GlyphPlacement GlyphPlacement::measure(const QRawFont& raw, double dpr, Qt::Orientation axis) {
  GlyphPlacement out;
  // A glyph with a vertical and a horizontal stem shows every offset either way.
  const QList<quint32> probe = raw.glyphIndexesForString(QStringLiteral("H"));
  if (probe.isEmpty()) return out;
  const double em = std::max(1.0, raw.pixelSize() * dpr);
  const QSize size(static_cast<int>(3 * em) + 8, static_cast<int>(3 * em) + 8);
  const double base = std::floor(em) + 4;  // a whole pixel, well inside the image
  struct Rep {
    Ink ink;
    std::uint8_t phase;
  };
  std::vector<Rep> reps;
  GlyphDrawer drawer;
  for (int step = 0; step < 64; ++step) {
    // Half a step in, so that the fixed-point position is the step itself whatever the rounding.
    const double along = base + (step + 0.5) / 64.0, across = base + 0.5 / 64.0;
    const QPointF pen = axis == Qt::Horizontal ? QPointF(along, across) : QPointF(across, along);
    Ink ink = ink_of(drawer.draw(raw, probe.front(), dpr, size, pen));
    if (ink.box.isEmpty()) return GlyphPlacement{};  // nothing to measure with: no offsets
    auto same = std::find_if(reps.begin(), reps.end(),
                             [&](const Rep& r) { return r.ink.same_pixels(ink); });
    if (same == reps.end()) {
      const auto phase = static_cast<std::uint8_t>(reps.size());
      out.first_step_.push_back(static_cast<std::uint8_t>(step));
      reps.push_back(Rep{std::move(ink), phase});
      out.phase_[step] = phase;
      continue;
    }
    const int moved = axis == Qt::Horizontal ? ink.box.left() - same->ink.box.left()
                                             : ink.box.top() - same->ink.box.top();
    out.phase_[step] = same->phase;
    out.carry_[step] = static_cast<std::int8_t>(std::clamp(moved, -64, 64));
  }
  return out;
}

}  // namespace korvo::gui::terminal
