// korvo_ui/text_lines.h — what a text element was laid out as: its shaped lines, kept past the
// frame, so a point over the text maps to a byte of its text without shaping it again.
//   auto lines = std::make_shared<TextLines>();
//   styled_text(runs).report_lines(lines);             // filled by the next layout
//   TextLines::Hit hit = lines->byte_at({x, y});       // relative to the text's content box
// UI thread only, like the layout that fills it.
#pragma once

#include "korvo_ui/style.h"

#include <QtCore/QPointF>

#include <cstddef>
#include <memory>

namespace korvo_ui {

struct ShapedText;

class TextLines {
 public:
  struct Hit {
    std::size_t byte = 0;  // UTF-8 offset into the element's text (its runs joined)
    bool inside = false;   // false: the point is on no line's text, `byte` is the nearest place
  };
  // The place nearest `point`, relative to the top-left of the element's content box. Before any
  // layout: byte 0, not inside.
  Hit byte_at(QPointF point) const;
  int line_count() const;
  // The byte at which laid-out line `line` starts (0 for none).
  std::size_t line_start(int line) const;
  // How far below the content box's top line `line`'s baseline lies (0 for none).
  float baseline(int line) const;
  bool laid_out() const { return shaped_ != nullptr; }

  // The layout's half: the text as placed, in a content box `box_width` wide, aligned `align`.
  void set(std::shared_ptr<const ShapedText> shaped, float box_width, TextAlign align) {
    shaped_ = std::move(shaped);
    box_width_ = box_width;
    align_ = align;
  }

 private:
  std::shared_ptr<const ShapedText> shaped_;
  float box_width_ = 0;
  TextAlign align_ = TextAlign::Left;
};

}  // namespace korvo_ui
