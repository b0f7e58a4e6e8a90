/*
 * Lays an invisible canvas over a text to learn where it was laid out: prepaint hands the callback
 * the canvas's bounds, which it appends with the layout, block and base to the shared registry,
 * and the paint callback draws nothing.
 */
#include "korvo/gui/text_input/md_span_record.h"

#include <utility>

namespace korvo::gui::text_input {

korvo_ui::Element md_span_record(std::shared_ptr<SpanRegistry> registry,
                                 std::shared_ptr<const SpanLayout> layout, BlockKey block,
                                 std::size_t base) {
  return korvo_ui::canvas(
             [registry = std::move(registry), layout = std::move(layout), block, base](
                 QRectF b, korvo_ui::Window&) {
               registry->register_span(
                   MdSpan{layout, block, base, RectF{b.x(), b.y(), b.width(), b.height()}});
             },
             [](QRectF, QPainter&, korvo_ui::Window&) {})
      .absolute()
      .top(korvo_ui::px(0))
      .left(korvo_ui::px(0))
      .size_full();
}

}  // namespace korvo::gui::text_input
