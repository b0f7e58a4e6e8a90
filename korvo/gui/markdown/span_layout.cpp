/*
 * Lets a pointer position be turned into a byte of drawn text: the canvas registers a piece's
 * layout and bounds during prepaint, and index_at later looks the point up in the lines laid out
 * for that piece.
 */
#include "korvo/gui/markdown/span_layout.h"

#include <utility>

namespace korvo::gui::markdown {

text_input::SpanLayout::Hit TextSpanLayout::index_at(text_input::PointF point) const {
  const korvo_ui::TextLines::Hit hit = lines_->byte_at(QPointF(point.x, point.y));
  return {hit.byte, hit.inside};
}

korvo_ui::Element span_record(std::shared_ptr<text_input::SpanRegistry> registry,
                              std::shared_ptr<const TextSpanLayout> layout,
                              text_input::BlockKey block, std::size_t base) {
  // The closure owns both shared pointers until the bounds are known, and the registered span gets
  // its own copy of the layout pointer. The paint step draws nothing.
  return korvo_ui::canvas(
             [registry = std::move(registry), layout = std::move(layout), block, base](
                 QRectF b, korvo_ui::Window&) {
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
