// korvo/gui/markdown/span_layout.h — where a pointer falls in one drawn span: the span's text
// shaped again with Qt at the width it was drawn at, only when the selection asks (a press or a
// drag), never while painting. Its record canvas (span_record) sets that width each frame.
//   auto layout = std::make_shared<TextSpanLayout>(text, font, line_height);
#pragma once

#include <QtGui/QFont>

#include <memory>
#include <string>

#include "korvo/gui/text_input/md_select.h"
#include "korvo_ui/element.h"

namespace korvo::gui::markdown {

class TextSpanLayout : public text_input::SpanLayout {
 public:
  TextSpanLayout(std::string text, QFont font, float line_height)
      : text_(std::move(text)), font_(std::move(font)), line_height_(line_height) {}
  Hit index_at(text_input::PointF point) const override;
  // The width the element was laid out at in this frame. UI thread only.
  void set_width(double width) const { width_ = width; }

 private:
  std::string text_;
  QFont font_;
  float line_height_;
  mutable double width_ = -1;
};

// An absolutely positioned canvas over the span's wrapper: in prepaint it records the laid-out
// width in `layout` and registers {layout, block, base, its bounds} with `registry`.
korvo_ui::Element span_record(std::shared_ptr<text_input::SpanRegistry> registry,
                              std::shared_ptr<const TextSpanLayout> layout,
                              text_input::BlockKey block, std::size_t base);

}  // namespace korvo::gui::markdown
