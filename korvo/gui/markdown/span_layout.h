// korvo/gui/markdown/span_layout.h — where a pointer falls in one drawn span: the lines its text
// element was laid out as in the last frame (korvo_ui::TextLines), so a press or a drag maps a
// point to a byte without shaping the text again. Its record canvas (span_record) registers the
// span's bounds each frame.
//   auto lines = std::make_shared<korvo_ui::TextLines>();
//   styled_text(runs).report_lines(lines);
//   auto layout = std::make_shared<TextSpanLayout>(lines);
#pragma once

#include <memory>

#include "korvo/gui/text_input/md_select.h"
#include "korvo_ui/element.h"
#include "korvo_ui/text_lines.h"

namespace korvo::gui::markdown {

class TextSpanLayout : public text_input::SpanLayout {
 public:
  explicit TextSpanLayout(std::shared_ptr<const korvo_ui::TextLines> lines)
      : lines_(std::move(lines)) {}
  Hit index_at(text_input::PointF point) const override;
  const korvo_ui::TextLines& lines() const { return *lines_; }

 private:
  std::shared_ptr<const korvo_ui::TextLines> lines_;
};

// An absolutely positioned canvas over the span's wrapper: in prepaint it registers {layout,
// block, base, its bounds} with `registry`.
korvo_ui::Element span_record(std::shared_ptr<text_input::SpanRegistry> registry,
                              std::shared_ptr<const TextSpanLayout> layout,
                              text_input::BlockKey block, std::size_t base);

}  // namespace korvo::gui::markdown
