// korvo_ui/text_layout.cpp — shaping through QTextLayout and the shaping cache.
#include "korvo_ui/text_layout.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace korvo_ui {
namespace {

constexpr float kUnbounded = 1e7f;
constexpr char32_t kEllipsis = U'\u2026';
// The char format property that carries a run's alpha scale to take_glyphs.
constexpr int kAlphaScaleProperty = QTextFormat::UserProperty + 1;

// Keys hold the raw bytes of numbers: exact, and far cheaper than formatting them.
template <class T>
void put(std::string& key, T v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void append_style_key(std::string& key, const ResolvedTextStyle& s) {
  // The base colour is not part of the key: it is the painter's pen, set at paint time.
  key += s.font_family;
  key += '\x1f';
  put(key, s.font_size);
  put(key, s.font_weight);
  put(key, s.line_height);
  put(key, s.line_clamp);
  key += static_cast<char>((s.italic ? 1 : 0) | (s.underline ? 2 : 0) | (s.strikethrough ? 4 : 0) |
                           (s.white_space == WhiteSpace::Nowrap ? 8 : 0) |
                           (s.text_overflow == TextOverflow::Ellipsis ? 16 : 0));
}

void append_run_key(std::string& key, const TextRun& r) {
  put(key, r.text.size());
  key += r.text;
  const TextStyle& s = r.style;
  if (s.color) {
    key += 'c';
    put(key, *s.color);
  }
  if (s.alpha_scale) {
    key += 'a';
    put(key, *s.alpha_scale);
  }
  if (s.font_weight) {
    key += 'w';
    put(key, *s.font_weight);
  }
  if (s.background) {
    key += 'b';
    put(key, *s.background);
  }
  if (s.italic) key += *s.italic ? "I" : "i";
  if (s.underline) key += *s.underline ? "U" : "u";
  if (s.strikethrough) key += *s.strikethrough ? "S" : "s";
  if (s.font_family) {
    key += 'f';
    put(key, s.font_family->size());
    key += *s.font_family;
  }
  if (s.font_size) {
    key += 'z';
    put(key, s.font_size->kind);  // field by field: Length has padding bytes
    put(key, s.font_size->value);
  }
  key += '\x1c';
}

QTextCharFormat format_for(const TextStyle& s, const ResolvedTextStyle& base, float rem_size) {
  QTextCharFormat f;
  ResolvedTextStyle r = base.inherit(s, rem_size);
  f.setFont(font_for(r));
  if (s.color) f.setForeground(r.color.to_qcolor());
  // Without a colour of its own the run scales the painter's pen, which is set at paint time.
  if (s.alpha_scale && !s.color) f.setProperty(kAlphaScaleProperty, *s.alpha_scale);
  return f;
}

// How far the lines of a layout reach above and below their baselines in the text's own fonts:
// the layout's font where no run covers a line, and the font of every run on it. Qt also counts
// the fonts it falls back to for characters these lack; a line that did would put its baseline
// wherever the fonts a machine happens to have put it.
class OwnExtents {
 public:
  struct Extent {
    qreal ascent = 0;
    qreal descent = 0;
  };

  explicit OwnExtents(const QTextLayout& layout) : base_(layout.font()) {
    for (const QTextLayout::FormatRange& f : layout.formats())
      runs_.push_back({f.start, f.start + f.length, QFontMetricsF(f.format.font())});
  }

  // The extent of the characters [start, end) (UTF-16 positions).
  Extent of(int start, int end) const {
    Extent e;
    int covered = 0;
    for (const Run& r : runs_) {
      const int overlap = std::min(end, r.end) - std::max(start, r.start);
      if (overlap <= 0) continue;
      covered += overlap;
      take(e, r.metrics);
    }
    if (covered < end - start || start == end) take(e, base_);
    return e;
  }

 private:
  struct Run {
    int start, end;
    QFontMetricsF metrics;
  };
  static void take(Extent& e, const QFontMetricsF& m) {
    e.ascent = std::max(e.ascent, m.ascent());
    e.descent = std::max(e.descent, m.descent());
  }

  QFontMetricsF base_;
  std::vector<Run> runs_;
};

// Lays `layout` out in lines of `width` (unbounded when wrapping is off), spaced `lh` apart,
// each centred in its line box by its own fonts' extent (OwnExtents): a glyph from a fallback
// font neither grows a line nor moves its baseline, and may reach past the line box. At most
// `max_lines` lines when > 0.
int lay_out_lines(QTextLayout& layout, float width, float lh, int max_lines) {
  const OwnExtents own(layout);
  layout.beginLayout();
  int n = 0;
  while (true) {
    if (max_lines > 0 && n >= max_lines) break;
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const OwnExtents::Extent e = own.of(line.textStart(), line.textStart() + line.textLength());
    const double baseline = n * lh + (lh - e.ascent - e.descent) / 2 + e.ascent;
    // A line is drawn with its baseline its own ascent below its position.
    line.setPosition(QPointF(0, baseline - line.ascent()));
    ++n;
  }
  layout.endLayout();
  return n;
}

// Takes the glyph runs of every line of `layout` once, split where a run of `formats` brings its
// own colour, so painting needs neither QTextLayout's per-draw item walk nor its format merging.
void take_glyphs(ShapedText& out, const QTextLayout& layout,
                 const QList<QTextLayout::FormatRange>& formats) {
  struct Coloured {
    int start, end;
    std::optional<QPen> pen;  // unset: the painter's pen with its alpha scaled
    float alpha_scale = 1;
  };
  std::vector<Coloured> coloured;
  for (const auto& f : formats) {
    if (f.length <= 0) continue;
    // As QTextLayout::draw does: a run's foreground colour becomes the pen for its glyphs.
    if (f.format.hasProperty(QTextFormat::ForegroundBrush) &&
        f.format.foreground().style() != Qt::NoBrush) {
      coloured.push_back({f.start, f.start + f.length, QPen(f.format.foreground().color())});
    } else if (f.format.hasProperty(kAlphaScaleProperty)) {
      coloured.push_back({f.start, f.start + f.length, std::nullopt,
                          static_cast<float>(f.format.doubleProperty(kAlphaScaleProperty))});
    }
  }
  std::sort(coloured.begin(), coloured.end(),
            [](const Coloured& a, const Coloured& b) { return a.start < b.start; });
  auto add = [&](int line, const QList<QGlyphRun>& runs, const Coloured* c) {
    for (const QGlyphRun& run : runs) {
      if (run.glyphIndexes().isEmpty()) continue;
      if (run.flags() & (QGlyphRun::Underline | QGlyphRun::Overline | QGlyphRun::StrikeOut))
        out.decorated = true;
      ShapedText::GlyphPiece g;
      g.run = run;
      g.line = line;
      if (c && c->pen) {
        g.own_pen = true;
        g.pen = *c->pen;
      } else if (c) {
        g.alpha_scale = c->alpha_scale;
      }
      out.pieces.push_back(std::move(g));
    }
  };
  for (int i = 0; i < layout.lineCount(); ++i) {
    QTextLine line = layout.lineAt(i);
    out.line_widths.push_back(line.naturalTextWidth());
    if (coloured.empty()) {
      add(i, line.glyphRuns(), nullptr);
      continue;
    }
    // Walk the line in pieces that are either one coloured run or the text between them.
    int at = line.textStart(), end = line.textStart() + line.textLength();
    for (const Coloured& c : coloured) {
      if (at >= end) break;
      if (c.end <= at) continue;
      int from = std::max(c.start, at);
      if (from >= end) break;
      if (from > at) add(i, line.glyphRuns(at, from - at), nullptr);
      int to = std::min(c.end, end);
      add(i, line.glyphRuns(from, to - from), &c);
      at = to;
    }
    if (at < end) add(i, line.glyphRuns(at, end - at), nullptr);
  }
  if (out.decorated) {  // paint() goes through the layout; the runs would only take memory
    out.pieces.clear();
    out.line_widths.clear();
  }
}

// QTextLayout::draw converts the origin to its fixed-point unit (1/64 px, truncating) before
// adding the glyph offsets, and drawGlyphRun does not; converting first puts every glyph at the
// same sub-pixel position, so both draw the same pixels.
QPointF fixed_point(QPointF p) {
  return QPointF(std::trunc(p.x() * 64) / 64, std::trunc(p.y() * 64) / 64);
}

}  // namespace

QFont font_for(const ResolvedTextStyle& s) {
  QFont f(QString::fromStdString(s.font_family));
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(s.font_size))));
  f.setWeight(static_cast<QFont::Weight>(std::clamp(s.font_weight, 100, 900)));
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  f.setStrikeOut(s.strikethrough);
  // Glyph positions in fractional pixels, so measured widths match QFontMetricsF.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void ShapedText::paint(QPainter& p, QPointF origin, float box_width, TextAlign align,
                       float /*opacity*/) const {
  const float shift = align == TextAlign::Center ? 0.5f : align == TextAlign::Right ? 1.0f : 0.0f;
  for (const Backdrop& b : backdrops) {
    QPointF at = origin;
    if (shift > 0 && b.line < static_cast<int>(line_widths.size()))
      at.rx() += (box_width - line_widths[b.line]) * shift;
    p.fillRect(b.rect.translated(at), b.color);
  }
  if (decorated) {
    if (!layout) return;
    if (align == TextAlign::Left) {
      layout->draw(&p, origin);
      return;
    }
    float factor = align == TextAlign::Center ? 0.5f : 1.0f;
    for (int i = 0; i < layout->lineCount(); ++i) {
      QTextLine line = layout->lineAt(i);
      double dx = (box_width - line.naturalTextWidth()) * factor;
      line.draw(&p, origin + QPointF(dx, 0));
    }
    return;
  }
  float factor = align == TextAlign::Center ? 0.5f : align == TextAlign::Right ? 1.0f : 0.0f;
  for (const GlyphPiece& g : pieces) {
    QPointF at = origin;
    if (factor > 0) at.rx() += (box_width - line_widths[g.line]) * factor;
    at = fixed_point(at);
    if (!g.own_pen && g.alpha_scale == 1) {
      p.drawGlyphRun(at, g.run);
      continue;
    }
    QPen base = p.pen();
    if (g.own_pen) {
      p.setPen(g.pen);
    } else {
      QPen faded = base;
      QColor c = base.color();
      c.setAlphaF(std::clamp(c.alphaF() * g.alpha_scale, 0.0f, 1.0f));
      faded.setColor(c);
      p.setPen(faded);
    }
    p.drawGlyphRun(at, g.run);
    p.setPen(base);
  }
}

const std::shared_ptr<const ShapedText>& TextLayoutCache::shape_shared(
    const std::vector<TextRun>& runs, const ResolvedTextStyle& style, float width, float rem_size) {
  bool wraps = style.white_space == WhiteSpace::Normal && width >= 0;
  bool elides = style.text_overflow == TextOverflow::Ellipsis && width >= 0;
  if (!wraps && !elides) width = -1;  // the width cannot change the result
  key_.clear();
  append_style_key(key_, style);
  put(key_, width < 0 ? -1.0f : std::floor(width * 64) / 64);
  for (const auto& r : runs) append_run_key(key_, r);

  auto [it, inserted] = entries_.try_emplace(key_);
  it->second.last_used = frame_;
  if (!inserted) return it->second.shaped;

  ++shape_count_;
  auto out = std::make_shared<ShapedText>();
  out->key_hash = std::hash<std::string>{}(key_);
  QFont font = font_for(style);
  float lh = style.effective_line_height();
  out->line_height = lh;

  QString text;
  QList<QTextLayout::FormatRange> formats;
  struct Filled {
    int start, end;
    QColor color;
  };
  std::vector<Filled> filled;
  for (const auto& r : runs) {
    QString piece = QString::fromStdString(r.text);
    if (r.style.background && !piece.isEmpty()) {
      filled.push_back({static_cast<int>(text.size()), static_cast<int>(text.size() + piece.size()),
                        r.style.background->to_qcolor()});
    }
    bool styled = r.style.color || r.style.font_weight || r.style.italic || r.style.underline ||
                  r.style.strikethrough || r.style.font_family || r.style.font_size ||
                  r.style.alpha_scale;
    if (styled) {
      QTextLayout::FormatRange fr;
      fr.start = static_cast<int>(text.size());
      fr.length = static_cast<int>(piece.size());
      fr.format = format_for(r.style, style, rem_size);
      formats.push_back(fr);
    }
    text += piece;
  }
  // Line breaks inside a one-line text would start new lines; show them as spaces. In a wrapping
  // text they end the line: QTextLayout breaks only at the Unicode line separator.
  text.replace(QChar('\n'), wraps ? QChar(QChar::LineSeparator) : QChar(' '));

  auto layout = std::make_unique<QTextLayout>(text, font);
  QTextOption opt;
  opt.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
  opt.setUseDesignMetrics(true);
  layout->setTextOption(opt);
  layout->setFormats(formats);
  layout->setCacheEnabled(true);
  int max_lines = wraps ? style.line_clamp : 1;
  float line_width = wraps ? width : kUnbounded;
  int n = lay_out_lines(*layout, line_width, lh, max_lines);

  bool truncated_lines = false;
  if (n > 0) {
    QTextLine last = layout->lineAt(n - 1);
    truncated_lines = last.textStart() + last.textLength() < text.size();
  }
  float natural = 0;
  for (int i = 0; i < n; ++i)
    natural = std::max<float>(natural, layout->lineAt(i).naturalTextWidth());

  if (elides && (natural > width + 0.01f || truncated_lines)) {
    // Keep the full lines before the last shown one and cut the last one with an ellipsis.
    QString kept;
    int last_start = 0;
    if (n > 1) {
      last_start = layout->lineAt(n - 1).textStart();
      kept = text.left(last_start);
    }
    QString tail = text.mid(last_start);
    QFontMetricsF fm(font);
    QString cut = fm.elidedText(tail, Qt::ElideRight, width);
    if (cut == tail && truncated_lines) {
      cut = fm.elidedText(tail + QString::fromUcs4(&kEllipsis, 1), Qt::ElideRight, width);
    }
    QString shown = kept + cut;
    layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption o2 = opt;
    if (n <= 1) o2.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(o2);
    layout->setCacheEnabled(true);
    n = lay_out_lines(*layout, n <= 1 ? kUnbounded : width, lh, n);
    natural = 0;
    for (int i = 0; i < n; ++i)
      natural = std::max<float>(natural, layout->lineAt(i).naturalTextWidth());
    out->elided = true;
    out->shown = shown.toStdString();
    take_glyphs(*out, *layout, {});
  } else {
    out->shown = text.toStdString();
    take_glyphs(*out, *layout, formats);
    for (const Filled& f : filled) {
      for (int i = 0; i < n; ++i) {
        const QTextLine line = layout->lineAt(i);
        const int from = std::max(f.start, line.textStart());
        const int to = std::min(f.end, line.textStart() + line.textLength());
        if (from >= to) continue;
        const double x1 = line.cursorToX(from), x2 = line.cursorToX(to);
        out->backdrops.push_back({QRectF(x1, i * lh, x2 - x1, lh), i, f.color});
      }
    }
  }
  out->line_count = std::max(n, 1);
  out->first_baseline =
      n > 0 ? static_cast<float>(layout->lineAt(0).y() + layout->lineAt(0).ascent()) : lh;
  out->width = natural;
  out->height = out->line_count * lh;
  out->layout = std::move(layout);
  it->second.shaped = std::move(out);
  return it->second.shaped;
}

float TextLayoutCache::min_content_width(const std::vector<TextRun>& runs,
                                         const ResolvedTextStyle& style, float rem_size) {
  if (style.text_overflow == TextOverflow::Ellipsis) return 0;
  if (style.white_space == WhiteSpace::Nowrap) return shape(runs, style, -1, rem_size).width;
  // Wrapping at width 0 puts each unbreakable piece on its own line.
  ResolvedTextStyle s = style;
  s.line_clamp = 0;
  const ShapedText& t = shape(runs, s, 0, rem_size);
  float widest = 0;
  for (int i = 0; i < t.layout->lineCount(); ++i) {
    widest = std::max<float>(widest, t.layout->lineAt(i).naturalTextWidth());
  }
  return widest;
}

void TextLayoutCache::end_frame() {
  ++frame_;
  if (frame_ % 8 != 0) return;  // sweeping every frame would cost more than it frees
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.last_used > kEvictAfterFrames + 8)
      it = entries_.erase(it);
    else
      ++it;
  }
}

}  // namespace korvo_ui
