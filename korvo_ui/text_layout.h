// korvo_ui/text_layout.h — text shaped with QTextLayout: wrapping at a width, an ellipsis on one
// line, line height, styled runs; and a cache keyed by (runs, style, width) so steady frames do
// not shape again. Entries not used for kEvictAfterFrames frames are dropped. A shaped text keeps
// its glyph runs, so painting it again blits glyphs instead of walking the QTextLayout.
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/style.h"

#include <QtGui/QGlyphRun>
#include <QtGui/QPen>
#include <QtGui/QTextLayout>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace korvo_ui {

// A shaped text. Immutable once built; shared between the cache and the frame that paints it.
struct ShapedText {
  // Glyphs of one line in one font and colour, positioned relative to the text box's top-left.
  struct GlyphPiece {
    QGlyphRun run;
    int line = 0;
    bool own_pen = false;  // a run's own colour; otherwise the painter's pen (the base colour)
    QPen pen;
    float alpha_scale = 1;  // without an own pen: the painter's pen with its alpha scaled
  };

  // A run's background on one line, relative to the text box's top-left.
  struct Backdrop {
    QRectF rect;
    int line = 0;
    QColor color;
  };

  std::unique_ptr<QTextLayout> layout;
  std::vector<GlyphPiece> pieces;
  std::vector<Backdrop> backdrops;  // painted before the glyphs  // what paint() draws: the layout's glyph runs, taken once
  std::vector<qreal> line_widths;  // natural width of each line, for alignment
  // Underlined or struck-through text is drawn by the layout itself: QPainter::drawGlyphRun
  // misplaces those lines (at the run's origin, and scaled twice under a scaling transform).
  bool decorated = false;
  float width = 0;   // widest line
  float height = 0;  // lines × line height
  float line_height = 0;
  float first_baseline = 0;  // from the box's top to the first line's baseline
  int line_count = 0;
  bool elided = false;
  std::string shown;  // the text as laid out (with "…" when elided), UTF-8
  // A summary of what it was shaped from (runs with their styles, base style, width): two shaped
  // texts with the same summary paint the same glyphs.
  std::uint64_t key_hash = 0;

  // Draws with the top-left corner of the text box at `origin`, aligned in `box_width`.
  void paint(QPainter& p, QPointF origin, float box_width, TextAlign align, float opacity) const;
};

class TextLayoutCache {
 public:
  // The text of `runs` in `style`, wrapped at `width` (unbounded when < 0 or nowrap) and, with an
  // ellipsis overflow, cut to one line of at most `width` ending in "…".
  const ShapedText& shape(const std::vector<TextRun>& runs, const ResolvedTextStyle& style,
                          float width, float rem_size) {
    return *shape_shared(runs, style, width, rem_size);
  }
  // The same, shared: it outlives its cache entry for whoever keeps it (TextLines).
  const std::shared_ptr<const ShapedText>& shape_shared(const std::vector<TextRun>& runs,
                                                        const ResolvedTextStyle& style, float width,
                                                        float rem_size);
  // Width of the widest unbreakable piece (the smallest width the text can take).
  float min_content_width(const std::vector<TextRun>& runs, const ResolvedTextStyle& style,
                          float rem_size);
  // Called once per frame; drops what the last kEvictAfterFrames frames did not use.
  void end_frame();
  std::size_t size() const { return entries_.size(); }
  // Shapings done since construction (tests check that steady frames add none).
  std::uint64_t shape_count() const { return shape_count_; }

  static constexpr int kEvictAfterFrames = 2;

 private:
  struct Entry {
    std::shared_ptr<const ShapedText> shaped;
    std::uint64_t last_used = 0;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // reused buffer for building keys
  std::uint64_t frame_ = 0;
  std::uint64_t shape_count_ = 0;
};

// The QFont for a resolved style (size in logical pixels).
QFont font_for(const ResolvedTextStyle& style);

}  // namespace korvo_ui
