// korvo/gui/terminal/row_painter.cpp — QPainter drawing of row display lists.
#include "korvo/gui/terminal/row_painter.h"

#include "korvo/gui/terminal/box_line_paint.h"
#include "korvo/gui/terminal/coverage_blend.h"
#include "korvo/gui/terminal/glyph_atlas.h"

#include "korvo_ui/paint.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRgba64>

#include <optional>
#include <vector>

namespace korvo::gui::terminal {

QColor to_qcolor(const Rgba& c) {
  return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                          std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
}

GridFont::GridFont(std::string family, float size_px, float cell_height)
    : family_(std::move(family)), size_(size_px) {
  for (int i = 0; i < 4; ++i) {
    Style& s = styles_[i];
    s.font = QFont(QString::fromStdString(family_));
    s.font.setPixelSize(std::max(1, static_cast<int>(std::lround(size_px))));
    s.font.setBold(i & 1);
    s.font.setItalic(i & 2);
    s.font.setKerning(false);
    s.raw = QRawFont::fromFont(s.font);
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c) ascii.append(QChar(c));
    const QList<quint32> glyphs = s.raw.glyphIndexesForString(ascii);
    for (qsizetype k = 0; k < glyphs.size() && k < 95; ++k) s.ascii[k] = glyphs[k];
  }
  const QFontMetricsF m(styles_[0].font);
  baseline_ = static_cast<float>((cell_height - (m.ascent() + m.descent())) / 2 + m.ascent());
  underline_offset_ = static_cast<float>(m.underlinePos());
}

int GridFont::style_index(std::uint16_t mods) {
  return ((mods & kModBold) ? 1 : 0) | ((mods & kModItalic) ? 2 : 0);
}

QRect device_clip(const QRectF& r, double dpr) {
  // Each edge is rounded to the nearest pixel, as the raster engine rounds a clip rectangle.
  const int left = qRound(r.left() * dpr), top = qRound(r.top() * dpr);
  return QRect(QPoint(left, top), QPoint(qRound(r.right() * dpr) - 1, qRound(r.bottom() * dpr) - 1));
}

namespace {

QRectF qrect(const RectF& r, QPointF o) {
  return QRectF(o.x() + r.left, o.y() + r.top, r.right - r.left, r.bottom - r.top);
}

void fill(QPainter& p, const ColorRect& c, QPointF o) {
  if (c.color.a <= 0) return;
  p.fillRect(qrect(c.rect, o), to_qcolor(c.color));
}

void fill_rounded(QPainter& p, const RoundedRect& r, QPointF o) {
  if (r.color.a <= 0) return;
  const korvo_ui::Corners corners{r.top_left, r.top_right, r.bottom_right, r.bottom_left};
  const QRectF rect = qrect(r.rect, o);
  if (!corners.any()) {
    p.fillRect(rect, to_qcolor(r.color));
    return;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(korvo_ui::rounded_path(rect, corners), to_qcolor(r.color));
  p.restore();
}

// ASCII glyphs through Qt, each at its cell's pen position.
void draw_glyphs(QPainter& p, const GridFont::Style& style, const std::vector<quint32>& glyphs,
                 const std::vector<QPointF>& positions, const QColor& color) {
  if (glyphs.empty()) return;
  QGlyphRun run;
  run.setRawFont(style.raw);
  run.setGlyphIndexes(QList<quint32>(glyphs.begin(), glyphs.end()));
  run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
  p.setPen(color);
  p.drawGlyphRun(QPointF(0, 0), run);
}

// The pane image's pixels that atlas glyphs are blended into.
struct Pixels {
  GlyphAtlas& atlas;
  std::uint32_t* bits;
  qsizetype stride;  // pixels a row
  QRect clip;        // device pixels, inside the image
  QTransform to_device;  // a scale and a shift at most

  // As QTransform::map works it out for a scale, without its call.
  QPointF device(QPointF pen) const {
    return QPointF(to_device.m11() * pen.x() + to_device.dx(),
                   to_device.m22() * pen.y() + to_device.dy());
  }
};

// Blends an atlas glyph inside the clip, in whole blocks where they stay inside it: past its
// ink a glyph's pixels are 0, which leaves the image's as they were. The glyph comes tinted
// for the colour under its box's corner, which is its cell's background unless ink of another
// glyph lies there.
void blend_atlas_glyph(const GlyphAtlas::Glyph& g, const Pixels& px, BlendColour& colour) {
  // The box inside the clip, worked out inline: Qt's QRect::operator& is a call per glyph.
  const QRect r(
      QPoint(std::max(g.rect.left(), px.clip.left()), std::max(g.rect.top(), px.clip.top())),
      QPoint(std::min(g.rect.right(), px.clip.right()),
             std::min(g.rect.bottom(), px.clip.bottom())));
  if (r.isEmpty()) return;
  const int blocks = (r.width() + kBlendBlock - 1) / kBlendBlock * kBlendBlock;
  const int count = r.left() + blocks <= px.clip.right() + 1 ? blocks : r.width();
  std::uint32_t* line = px.bits + r.top() * px.stride + r.left();
  const int down = r.top() - g.rect.top(), across = r.left() - g.rect.left();
  const std::uint32_t* from = g.pixels + down * g.stride + across;
  const std::uint32_t over = *line;
  if (const auto tint = px.atlas.tinted(g, colour.premultiplied, over)) {
    blend_glyph_tinted(line, px.stride, from, g.stride, tint->pixels + down * tint->stride + across,
                       tint->stride, count, r.height(), over, colour);
  } else {
    blend_glyph(line, px.stride, from, g.stride, count, r.height(), colour);
  }
}

void draw_ascii(QPainter& p, const TextItem& t, QPointF o, const GridFont& font, float cw,
                float baseline, const QColor& color, const Pixels* px) {
  const GridFont::Style& style = font.style(t.mods);
  thread_local std::vector<quint32> glyphs;
  thread_local std::vector<QPointF> positions;
  glyphs.clear();
  positions.clear();
  const int style_index = GridFont::style_index(t.mods);
  // The pen's colour as Qt premultiplies it for a 32-bit image.
  BlendColour colour(qPremultiply(color.rgba64()).toArgb32());
  // One glyph per cell at the cell's x: spaces need no glyph at all.
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(t.text[i]);
    if (ch <= 0x20 || ch >= 0x7F) continue;
    const QPointF pen(o.x() + t.left + cw * static_cast<float>(i), baseline);
    if (!px) {
      glyphs.push_back(style.ascii[ch - 0x20]);
      positions.push_back(pen);
      continue;
    }
    // Qt places a glyph run's glyphs from their positions mapped to the device like this.
    const QPointF at = px->device(pen);
    // A glyph whose ink cannot reach the clip (a repaint of a few cells) is not looked up.
    if (at.x() + px->atlas.reach() < px->clip.left() ||
        at.x() - px->atlas.reach() > px->clip.right() + 1) {
      continue;
    }
    const auto g = px->atlas.glyph(style_index, static_cast<char>(ch), at);
    if (g) {
      blend_atlas_glyph(*g, *px, colour);
    } else {
      // A glyph the atlas cannot hold is drawn in its turn, so overlapping ink stacks alike.
      draw_glyphs(p, style, {style.ascii[ch - 0x20]}, {pen}, color);
    }
  }
  draw_glyphs(p, style, glyphs, positions, color);
}

void draw_text(QPainter& p, const TextItem& t, QPointF o, const GridFont& font, float cw,
               const Pixels* px) {
  if (t.color.a <= 0) return;
  const QColor color = to_qcolor(t.color);
  const float baseline = static_cast<float>(o.y()) + font.baseline();
  if (t.ascii) {
    draw_ascii(p, t, o, font, cw, baseline, color, px);
  } else {
    p.setFont(font.style(t.mods).font);
    p.setPen(color);
    p.drawText(QPointF(o.x() + t.left, baseline),
               QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size())));
  }
  if (t.mods & kModUnderline) {
    // A merged run has one cell per byte; another run is one symbol of one or two cells.
    const float width = cw * (t.ascii ? static_cast<float>(t.text.size())
                                      : static_cast<float>(std::min<int>(t.columns, 2)));
    p.fillRect(QRectF(o.x() + t.left, baseline + font.underline_offset(), width, 1), color);
  }
}

// The pixels for atlas glyphs, when the target is what the atlas draws for: otherwise every
// glyph goes through Qt.
std::optional<Pixels> pixels_of(QPainter& p, const AtlasTarget* to) {
  if (!to) return std::nullopt;
  const QTransform& t = p.deviceTransform();
  if (to->image.format() != QImage::Format_ARGB32_Premultiplied ||
      t.type() > QTransform::TxScale || t.m11() != to->atlas.dpr() ||
      t.m22() != to->atlas.dpr() || p.opacity() != 1 ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver) {
    return std::nullopt;
  }
  const auto stride = to->image.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
  return Pixels{to->atlas, reinterpret_cast<std::uint32_t*>(to->image.bits()), stride,
                to->clip & to->image.rect(), t};
}

void stroke_all(QPainter& p, const std::vector<StrokeItem>& strokes, QPointF o) {
  if (strokes.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  for (const auto& s : strokes) {
    QPen pen(to_qcolor(s.color), s.width);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawPath(box_path(s.path, o));
  }
  p.restore();
}

}  // namespace

void paint_row(QPainter& p, const RowDisplayList& list, QPointF origin, const GridFont& font,
               const AtlasTarget* atlas) {
  const std::optional<Pixels> px = pixels_of(p, atlas);
  for (const auto& b : list.backgrounds) fill(p, b, origin);
  if (list.selection) fill_rounded(p, *list.selection, origin);
  if (list.cursor) fill_rounded(p, *list.cursor, origin);
  for (const auto& t : list.texts) draw_text(p, t, origin, font, list.cell_width, px ? &*px : nullptr);
  for (const auto& b : list.blocks) fill(p, b, origin);
  for (const auto& b : list.box_rects) fill(p, b, origin);
  stroke_all(p, list.strokes, origin);
  if (list.left_fill) fill(p, *list.left_fill, origin);
  if (list.right_fill) fill(p, *list.right_fill, origin);
}

}  // namespace korvo::gui::terminal
