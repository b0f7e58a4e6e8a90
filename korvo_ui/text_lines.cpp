/*
 * Answers position queries on text that is already shaped: the byte under a point, the byte a line
 * starts at, the depth of its baseline. All of them read the QTextLayout kept alive through
 * shaped_, whose positions count UTF-16 units, so utf8_bytes converts them. With no layout
 * line_count() is 0, which makes line_start() and baseline() return before they reach a null
 * pointer.
 */
#include "korvo_ui/text_lines.h"

#include "korvo_ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace korvo_ui {
namespace {

// Bytes of `text`'s first `units` UTF-16 units in UTF-8. A line separator counts one byte: the
// shaper lays out a '\n' of the source as U+2028 (and as a space on one line, one byte too).
std::size_t utf8_bytes(const QString& text, int units) {
  std::size_t bytes = 0;
  const int end = std::min<int>(units, static_cast<int>(text.size()));
  for (int i = 0; i < end; ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      bytes += 4;
      // Skips the low half, which would otherwise add three more bytes for the same character.
      ++i;
    } else if (c < 0x80 || c == QChar::LineSeparator) {
      bytes += 1;
    } else {
      bytes += c < 0x800 ? 2 : 3;
    }
  }
  return bytes;
}

}  // namespace

TextLines::Hit TextLines::byte_at(QPointF point) const {
  if (!shaped_ || !shaped_->layout || shaped_->layout->lineCount() == 0) return {};
  const QTextLayout& layout = *shaped_->layout;
  const int lines = layout.lineCount();
  const float lh = shaped_->line_height > 0 ? shaped_->line_height : 1;
  // With a line height of 20 and three lines, y = -5 gives row -1, clamped to 0, and y = 70 gives
  // 3, clamped to 2.
  const int row = std::clamp(static_cast<int>(std::floor(point.y() / lh)), 0, lines - 1);
  const QTextLine line = layout.lineAt(row);
  const double factor = align_ == TextAlign::Center ? 0.5 : align_ == TextAlign::Right ? 1.0 : 0.0;
  // Takes the alignment shift back out, as the layout's x knows nothing of it: a 40 px line
  // centred in 300 starts at 130, so x = 150 becomes 20.
  const double x = point.x() - (box_width_ - line.naturalTextWidth()) * factor;
  const int cursor = line.xToCursor(x);
  const bool inside =
      point.y() >= 0 && point.y() < lines * lh && x >= 0 && x <= line.naturalTextWidth();
  return {utf8_bytes(layout.text(), cursor), inside};
}

std::size_t TextLines::line_start(int line) const {
  if (line <= 0 || line >= line_count()) return 0;
  return utf8_bytes(shaped_->layout->text(), shaped_->layout->lineAt(line).textStart());
}

float TextLines::baseline(int line) const {
  if (line < 0 || line >= line_count()) return 0;
  const QTextLine l = shaped_->layout->lineAt(line);
  return static_cast<float>(l.y() + l.ascent());
}

int TextLines::line_count() const {
  return shaped_ && shaped_->layout ? shaped_->layout->lineCount() : 0;
}

}  // namespace korvo_ui
