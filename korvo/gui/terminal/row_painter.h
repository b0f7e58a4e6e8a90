// korvo/gui/terminal/row_painter.h — paints a row segment's display list with QPainter. Runs of
// ASCII are drawn one glyph per cell at the cell's own x, so columns stay aligned whatever the
// font's advances: from a glyph atlas straight into the pane image when one is given, else as
// Qt glyph runs from per-style glyph tables. Other text goes through Qt's shaping with font
// fallback. UI thread only.
//   GridFont font("DejaVu Sans Mono", 13, cell_height);
//   paint_row(painter, list, QPointF(x, y), font);
//   AtlasTarget to{atlas, image, device_clip(row_rect, dpr)};   // the painter clipped to row_rect
//   paint_row(painter, list, QPointF(x, y), font, &to);
#pragma once

#include "korvo/gui/terminal/row_display.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QRawFont>

#include <array>
#include <string>

class QPainter;

namespace korvo::gui::terminal {

class GlyphAtlas;

QColor to_qcolor(const Rgba& c);

// The terminal font in its four styles, with the glyph indexes of printable ASCII.
class GridFont {
 public:
  GridFont(std::string family, float size_px, float cell_height);

  const std::string& family() const { return family_; }
  float size() const { return size_; }
  // The baseline's distance from the row's top: the line box is one cell tall and centred.
  float baseline() const { return baseline_; }
  float underline_offset() const { return underline_offset_; }

  struct Style {
    QFont font;
    QRawFont raw;
    std::array<quint32, 95> ascii{};  // glyph indexes of U+0020..U+007E
  };
  // bold: mods bit 0, italic: bit 2.
  const Style& style(std::uint16_t mods) const { return styles_[style_index(mods)]; }
  // The styles in the order regular, bold, italic, bold italic.
  static int style_index(std::uint16_t mods);
  const Style& style_at(int index) const { return styles_[index]; }

 private:
  std::string family_;
  float size_ = 0;
  float baseline_ = 0;
  float underline_offset_ = 0;
  std::array<Style, 4> styles_;
};

// Where the ASCII glyphs of a row go when they come from an atlas: the image the painter paints
// on (ARGB32 premultiplied, at the atlas's pixel ratio, painted in source-over at full opacity)
// and the device pixels of the painter's clip rectangle.
struct AtlasTarget {
  GlyphAtlas& atlas;
  QImage& image;
  QRect clip;
};

// The device pixels Qt's raster engine keeps for a clip rectangle `r` (logical px) at `dpr`.
QRect device_clip(const QRectF& r, double dpr);

// Draws `list` with the segment's top-left corner at `origin`, in the stacking order of the
// list. The caller's clip (a row, or one cursor cell) limits what is touched. With `atlas`, the
// ASCII glyphs are blended from it, with the pixels Qt's glyph runs would give.
void paint_row(QPainter& p, const RowDisplayList& list, QPointF origin, const GridFont& font,
               const AtlasTarget* atlas = nullptr);

}  // namespace korvo::gui::terminal
