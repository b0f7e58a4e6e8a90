// korvo/gui/text_input/text_shaping.h — shapes a text field's rows with QTextLayout and keeps
// them between renders, so a frame in which a row's text and colours stay the same reuses its
// glyphs instead of shaping it again: a frame shapes only the rows that changed or came into
// view. Row breaks of wrapped lines are kept the same way.
//   RowCache cache;
//   auto row = cache.row("let x = 1;", runs, font);   // shaped once
//   cache.end_render();                               // forgets rows no longer shown
// UI thread only (QTextLayout needs the GUI thread's font database).
#pragma once

#include "korvo/gui/text_input/text_layout_record.h"
#include "korvo_ui/color.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvo::gui::text_input {

// The field's font as the shaper needs it: the family with its fallbacks, the size in pixels
// and the line height the rows are centred in.
struct ShapeFont {
  std::string family;
  std::vector<std::string> fallbacks;
  float size = 14;  // pixels
  int weight = 400;
  bool italic = false;
  float line_height = 14 * 1.45f;
  friend bool operator==(const ShapeFont&, const ShapeFont&) = default;
};

// A stretch of a row in one colour and face. Bold is weight 700; italic is the italic style.
struct Run {
  korvo_ui::Hsla color;
  std::size_t len = 0;  // bytes
  bool bold = false;
  bool italic = false;
  friend bool operator==(const Run&, const Run&) = default;
};

// The QFont for `font` (pixel size, fractional glyph positions so widths match QFontMetricsF).
QFont qfont_for(const ShapeFont& font);

// Shapes `text` (valid UTF-8; `runs` cover it from its start) on one line, vertically centred in
// a box of the font's line height. Never fails: runs shorter than the text leave the rest in the
// last run's colour, longer ones are cut.
std::shared_ptr<const ShapedRow> shape_row(std::string_view text, std::span<const Run> runs,
                                           const ShapeFont& font);

// The width of `text` in `font`, shaped once.
float text_width(std::string_view text, const ShapeFont& font);

// Measures many pieces in one font without setting the font up for each.
class TextMeasure {
 public:
  explicit TextMeasure(const ShapeFont& font);
  float width(std::string_view text) const;

  // True when `text` certainly takes at most `width`, told without shaping it: it is printable
  // ASCII and the sum of its characters' advances, plus room for kerning, fits. False says
  // nothing; the caller measures.
  bool surely_fits(std::string_view text, float width) const;

  // Kerning moves a pair of Latin letters by a small part of an em; a fifth of one per character
  // is far more than any text font does.
  static constexpr float kKerningRoom = 0.2f;

 private:
  QFontMetricsF metrics_;
  std::array<float, 95> ascii_advance_{};  // ' ' to '~'
  float kerning_room_ = 0;                 // per character, in pixels
};

class RowCache {
 public:
  // The shaped row for this text, runs and font: from the cache when an earlier render (or this
  // one) shaped the same, else shaped now.
  std::shared_ptr<const ShapedRow> row(std::string_view text, std::span<const Run> runs,
                                       const ShapeFont& font);

  // The cached row breaks of a logical line wrapped at `width`, or null; and storing them. The
  // breaks are the offsets (within the line) where rows after the first begin.
  const std::vector<std::size_t>* breaks(std::string_view line, float width, const ShapeFont& font);
  void store_breaks(std::string_view line, float width, const ShapeFont& font,
                    std::vector<std::size_t> breaks);

  // Ends a render. Rows and breaks that no render of the last kKeepRenders used are dropped, so
  // the cache holds about what is shown.
  void end_render();
  static constexpr std::uint64_t kKeepRenders = 8;

  std::uint64_t shape_count() const { return shape_count_; }  // rows shaped since construction
  std::size_t size() const { return rows_.size(); }

 private:
  void font_key(const ShapeFont& font);

  template <class V>
  struct Entry {
    V value;
    std::uint64_t used = 0;  // the render that last used it
  };
  std::unordered_map<std::string, Entry<std::shared_ptr<const ShapedRow>>> rows_;
  std::unordered_map<std::string, Entry<std::vector<std::size_t>>> breaks_;
  std::string key_;  // reused buffer
  std::uint64_t render_ = 1;
  std::uint64_t shape_count_ = 0;
};

}  // namespace korvo::gui::text_input
