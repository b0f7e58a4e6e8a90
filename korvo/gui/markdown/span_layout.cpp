#include "korvo/gui/markdown/span_layout.h"

#include <QtGui/QTextLayout>

#include <algorithm>
#include <utility>

namespace korvo::gui::markdown {

namespace {

// UTF-16 index → UTF-8 byte offset of `text`.
std::size_t utf8_offset(const std::string& text, int utf16_index) {
  std::size_t byte = 0;
  int units = 0;
  while (byte < text.size() && units < utf16_index) {
    const auto lead = static_cast<unsigned char>(text[byte]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += len == 4 ? 2 : 1;
    byte = std::min(text.size(), byte + len);
  }
  return byte;
}

}  // namespace

text_input::SpanLayout::Hit TextSpanLayout::index_at(text_input::PointF point) const {
  const QString s = QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
  QTextLayout layout(s, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    if (width_ > 0) line.setLineWidth(width_);
    line.setPosition(QPointF(0, y));
    y += line_height_;
  }
  layout.endLayout();
  const int lines = layout.lineCount();
  if (lines == 0) return {0, false};
  const int row = std::clamp(static_cast<int>(point.y / line_height_), 0, lines - 1);
  const QTextLine line = layout.lineAt(row);
  const int cursor = line.xToCursor(point.x);
  const bool exact = point.y >= 0 && point.y < y && point.x >= 0 && point.x <= line.naturalTextWidth();
  return {utf8_offset(text_, cursor), exact};
}

korvo_ui::Element span_record(std::shared_ptr<text_input::SpanRegistry> registry,
                              std::shared_ptr<const TextSpanLayout> layout,
                              text_input::BlockKey block, std::size_t base) {
  return korvo_ui::canvas(
             [registry = std::move(registry), layout = std::move(layout), block, base](
                 QRectF b, korvo_ui::Window&) {
               layout->set_width(b.width());
               registry->register_span(text_input::MdSpan{
                   layout, block, base, text_input::RectF{b.x(), b.y(), b.width(), b.height()}});
             },
             [](QRectF, QPainter&, korvo_ui::Window&) {})
      .absolute()
      .top(korvo_ui::px(0))
      .left(korvo_ui::px(0))
      .size_full();
}

}  // namespace korvo::gui::markdown
