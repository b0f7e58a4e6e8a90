// korvo/gui/terminal/row_painter.cpp — QPainter drawing of row display lists.
#include "korvo/gui/terminal/row_painter.h"

#include "korvo/gui/terminal/box_line_paint.h"

#include "korvo_ui/paint.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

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

const GridFont::Style& GridFont::style(std::uint16_t mods) const {
  return styles_[((mods & kModBold) ? 1 : 0) | ((mods & kModItalic) ? 2 : 0)];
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

void draw_text(QPainter& p, const TextItem& t, QPointF o, const GridFont& font, float cw) {
  if (t.color.a <= 0) return;
  const GridFont::Style& style = font.style(t.mods);
  const QColor color = to_qcolor(t.color);
  const float baseline = static_cast<float>(o.y()) + font.baseline();
  if (t.ascii) {
    // One glyph per cell at the cell's x: spaces need no glyph at all.
    thread_local std::vector<quint32> glyphs;
    thread_local std::vector<QPointF> positions;
    glyphs.clear();
    positions.clear();
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      const auto ch = static_cast<unsigned char>(t.text[i]);
      if (ch <= 0x20 || ch >= 0x7F) continue;
      glyphs.push_back(style.ascii[ch - 0x20]);
      positions.emplace_back(o.x() + t.left + cw * static_cast<float>(i), baseline);
    }
    if (!glyphs.empty()) {
      QGlyphRun run;
      run.setRawFont(style.raw);
      run.setGlyphIndexes(QList<quint32>(glyphs.begin(), glyphs.end()));
      run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
      p.setPen(color);
      p.drawGlyphRun(QPointF(0, 0), run);
    }
  } else {
    p.setFont(style.font);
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

void paint_row(QPainter& p, const RowDisplayList& list, QPointF origin, const GridFont& font) {
  for (const auto& b : list.backgrounds) fill(p, b, origin);
  if (list.selection) fill_rounded(p, *list.selection, origin);
  if (list.cursor) fill_rounded(p, *list.cursor, origin);
  for (const auto& t : list.texts) draw_text(p, t, origin, font, list.cell_width);
  for (const auto& b : list.blocks) fill(p, b, origin);
  for (const auto& b : list.box_rects) fill(p, b, origin);
  stroke_all(p, list.strokes, origin);
  if (list.left_fill) fill(p, *list.left_fill, origin);
  if (list.right_fill) fill(p, *list.right_fill, origin);
}

}  // namespace korvo::gui::terminal
