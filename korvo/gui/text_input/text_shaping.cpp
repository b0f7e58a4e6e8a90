// korvo/gui/text_input/text_shaping.cpp — row shaping with QTextLayout and the row cache.
#include "korvo/gui/text_input/text_shaping.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

namespace korvo::gui::text_input {
namespace {

// Keys hold the raw bytes of numbers: exact, and cheaper than formatting them.
template <class T>
void put(std::string& key, T v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// One code point of UTF-8 at `i`: its value and length. Bytes that do not start a valid sequence
// count as one U+FFFD each, so byte and UTF-16 offsets stay in step on any input.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  std::size_t n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return {0xFFFD, 1};
  char32_t c = n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (std::size_t k = 1; k < n; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (cb & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    return {0xFFFD, 1};
  }
  return {c, n};
}

// The text as UTF-16 and, for every UTF-16 position that starts a code point, its byte offset.
struct Utf16Text {
  QString text;
  std::vector<std::pair<int, std::size_t>> starts;  // (UTF-16 index, byte index)
};

Utf16Text to_utf16(std::string_view s) {
  Utf16Text out;
  out.text.reserve(static_cast<qsizetype>(s.size()));
  out.starts.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto [c, n] = decode(s, i);
    out.starts.emplace_back(static_cast<int>(out.text.size()), i);
    if (c >= 0x10000) {
      out.text.append(QChar::highSurrogate(c));
      out.text.append(QChar::lowSurrogate(c));
    } else {
      out.text.append(QChar(static_cast<char16_t>(c)));
    }
    i += n;
  }
  return out;
}

}  // namespace

QFont qfont_for(const ShapeFont& font) {
  QFont f(QString::fromStdString(font.family));
  if (!font.fallbacks.empty()) {
    QStringList families{QString::fromStdString(font.family)};
    for (const auto& fb : font.fallbacks) families.push_back(QString::fromStdString(fb));
    f.setFamilies(families);
  }
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size))));
  f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
  f.setItalic(font.italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

std::shared_ptr<const ShapedRow> shape_row(std::string_view text, std::span<const Run> runs,
                                           const ShapeFont& font) {
  auto out = std::make_shared<ShapedRow>();
  out->len = text.size();
  Utf16Text u = to_utf16(text);
  const QFont base = qfont_for(font);

  // UTF-16 position of a byte offset (offsets inside a code point round up to its end).
  auto utf16_at = [&](std::size_t byte) -> int {
    auto it = std::lower_bound(u.starts.begin(), u.starts.end(), byte,
                               [](const auto& p, std::size_t b) { return p.second < b; });
    return it == u.starts.end() ? static_cast<int>(u.text.size()) : it->first;
  };

  struct Stretch {
    int from, len;
    QPen pen;
  };
  std::vector<Stretch> stretches;
  QList<QTextLayout::FormatRange> formats;
  std::size_t at = 0;
  for (std::size_t k = 0; k < runs.size() && at < text.size(); ++k) {
    const Run& r = runs[k];
    std::size_t end = k + 1 == runs.size() ? text.size() : std::min(text.size(), at + r.len);
    int from = utf16_at(at), to = utf16_at(end);
    if (to > from) {
      stretches.push_back({from, to - from, QPen(r.color.to_qcolor())});
      if (r.bold || r.italic) {
        QTextLayout::FormatRange fr;
        fr.start = from;
        fr.length = to - from;
        QFont f = base;
        if (r.bold) f.setWeight(QFont::Bold);
        if (r.italic) f.setItalic(true);
        fr.format.setFont(f);
        formats.push_back(fr);
      }
    }
    at = end;
  }

  QTextLayout layout(u.text, base);
  QTextOption opt;
  opt.setWrapMode(QTextOption::NoWrap);
  opt.setUseDesignMetrics(true);
  layout.setTextOption(opt);
  layout.setFormats(formats);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLineWidth(1e7);
    const double natural_h = line.ascent() + line.descent();
    line.setPosition(QPointF(0, (font.line_height - natural_h) / 2));
  }
  layout.endLayout();
  if (!line.isValid()) return out;

  out->width = static_cast<float>(line.naturalTextWidth());
  for (const Stretch& s : stretches) {
    for (const QGlyphRun& run : line.glyphRuns(s.from, s.len)) {
      if (run.glyphIndexes().isEmpty()) continue;
      out->pieces.push_back({run, s.pen});
    }
  }
  out->glyphs.reserve(u.starts.size());
  for (const auto& [pos16, byte] : u.starts) {
    // Caret stops are the starts of grapheme clusters; a combining mark has none of its own.
    if (!layout.isValidCursorPosition(pos16)) continue;
    out->glyphs.push_back({static_cast<float>(line.cursorToX(pos16)), byte});
  }
  return out;
}

float text_width(std::string_view text, const ShapeFont& font) {
  return TextMeasure(font).width(text);
}

TextMeasure::TextMeasure(const ShapeFont& font)
    : metrics_(qfont_for(font)), kerning_room_(kKerningRoom * font.size) {
  for (std::size_t i = 0; i < ascii_advance_.size(); ++i) {
    ascii_advance_[i] =
        static_cast<float>(metrics_.horizontalAdvance(QChar(static_cast<char16_t>(' ' + i))));
  }
}

bool TextMeasure::surely_fits(std::string_view text, float width) const {
  float sum = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < ' ' || b > '~') return false;
    sum += ascii_advance_[b - ' '] + kerning_room_;
  }
  return sum <= width;
}

float TextMeasure::width(std::string_view text) const {
  return static_cast<float>(metrics_.horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

void RowCache::font_key(const ShapeFont& font) {
  key_.clear();
  put(key_, font.family.size());
  key_ += font.family;
  for (const auto& fb : font.fallbacks) {
    put(key_, fb.size());
    key_ += fb;
  }
  put(key_, font.size);
  put(key_, font.weight);
  put(key_, font.line_height);
  key_ += font.italic ? 'I' : 'i';
}

std::shared_ptr<const ShapedRow> RowCache::row(std::string_view text, std::span<const Run> runs,
                                               const ShapeFont& font) {
  font_key(font);
  put(key_, runs.size());
  for (const Run& r : runs) {
    put(key_, r.len);
    put(key_, r.color.h);
    put(key_, r.color.s);
    put(key_, r.color.l);
    put(key_, r.color.a);
    key_ += static_cast<char>((r.bold ? 1 : 0) | (r.italic ? 2 : 0));
  }
  key_ += text;
  auto [it, inserted] = rows_.try_emplace(key_);
  it->second.used = render_;
  if (inserted) {
    ++shape_count_;
    it->second.value = shape_row(text, runs, font);
  }
  return it->second.value;
}

const std::vector<std::size_t>* RowCache::breaks(std::string_view line, float width,
                                                 const ShapeFont& font) {
  font_key(font);
  put(key_, width);
  key_ += line;
  auto it = breaks_.find(key_);
  if (it == breaks_.end()) return nullptr;
  it->second.used = render_;
  return &it->second.value;
}

void RowCache::store_breaks(std::string_view line, float width, const ShapeFont& font,
                            std::vector<std::size_t> breaks) {
  font_key(font);
  put(key_, width);
  key_ += line;
  breaks_.insert_or_assign(key_, Entry<std::vector<std::size_t>>{std::move(breaks), render_});
}

void RowCache::end_render() {
  // What the last kKeepRenders renders did not use is stale. Sweeping every render would walk
  // every cached row each frame, which costs more than the rows it frees.
  if (render_ % kKeepRenders == 0) {
    auto stale = [this](const auto& e) { return e.second.used + kKeepRenders <= render_; };
    std::erase_if(rows_, stale);
    std::erase_if(breaks_, stale);
  }
  ++render_;
}

}  // namespace korvo::gui::text_input
