/*
 * Draws the review list of one Markdown document and wires the pointer's text selection to it.
 * `render_review` empties the span registry, brings the list's count in line with the rows, and
 * gives the list a callback that builds a row through `render_row` on demand. The rows get the
 * registry through their selection handle, and the mouse handlers on the root read that same
 * registry to turn a pointer position into a selection.
 */
#include "korvo/gui/md_view/review.h"

#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/notice.h"

namespace korvo::gui::md_view {

namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

text_input::Rgba rgba_of(const style::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

text_input::PointF point_of(QPointF p) { return {p.x(), p.y()}; }

// The text of span {block, span}, for word and block selection.
text_input::BlockText span_text_of(std::shared_ptr<const files::RenderedMarkdown> rendered) {
  // The closure owns the document, so the views it returns stay valid as long as the closure does.
  // A key beyond the blocks or spans answers none.
  return [rendered = std::move(rendered)](
             text_input::BlockKey key) -> std::optional<std::string_view> {
    if (key.first >= rendered->blocks.size()) return std::nullopt;
    const auto& texts = rendered->blocks[key.first].span_texts;
    if (key.second >= texts.size()) return std::nullopt;
    return texts[key.second];
  };
}

}  // namespace

RowPadding block_padding(std::size_t index, bool heading, float scale) {
  // At scale 2 a later heading gets 28 above and 12 below, and a later paragraph 0 and 24. The
  // first row's 12 above is not scaled.
  return {index == 0 ? 12.0f : heading ? 14.0f * scale : 0.0f,
          heading ? 6.0f * scale : 12.0f * scale};
}

Element render_row(const ReviewInputs& in, std::size_t index,
                   const std::optional<text_input::MdSelection>* selection) {
  // A row number or block index out of range draws an empty element, so a list that asks for a
  // stale row does no harm.
  if (!in.rendered || index >= in.rendered->rows.size()) return div();
  const MdRow row = in.rendered->rows[index];
  if (row.index >= in.rendered->blocks.size()) return div();
  const markdown::MdBlock& block = in.rendered->blocks[row.index];
  const float scale = in.look.sizes.body / 13.0f;
  const bool heading = block.node.kind == markdown::MdKind::Heading;
  // A table's parts are one block: its paddings go above the first and below the last.
  const bool starts_block = !row.part() || row.part_first == 0;
  // For a 100-row table only the part ending at 100 ends the block. The parts in between get no
  // padding, so the split leaves no gap in the table.
  const bool ends_block =
      !row.part() || row.part_end == markdown::table_row_count(block.node);
  // `index` is the list row here, not the block; only row 0 gets the fixed top padding.
  const auto [top, bottom] = block_padding(index, heading, scale);
  // Carries the block's index rather than the row's, the same numbering by which `span_text_of`
  // looks up a text.
  const markdown::SelectionHandle handle{selection, in.surface->spans, row.index};
  Element content = div();
  if (row.part()) {
    // A part is rendered directly from its range of table rows; the cached path takes a whole
    // block.
    markdown::MarkdownContext cx{&in.look, handle, 0};
    content = markdown::render_table_rows(block.node, cx, row.part_first, row.part_end);
  } else {
    content = markdown::render_cached(block, in.look, handle);
  }
  return div()
      .id(fmt::format("korvo-md-row-{}", index))
      .w_full()
      .pt(px(starts_block ? top : 0.0f))
      .pb(px(ends_block ? bottom : 0.0f))
      .px(rem(0.75))
      .child(std::move(content));
}

Element with_selection_handlers(Element root, std::shared_ptr<text_input::SpanRegistry> spans,
                                text_input::BlockText span_text,
                                std::function<void(const ReviewInputs::SelectionStep&)> update) {
  return std::move(root)
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [spans, span_text = std::move(span_text), update](
                         const korvo_ui::MouseDownEvent& e, korvo_ui::EventContext&) {
                       // Without an `update` the handlers do nothing, so a surface may be drawn
                       // with no live selection to change.
                       if (!update) return;
                       // The step borrows the event and the registry by reference, so `update` has
                       // to run it before returning and must not keep it.
                       update([&](text_input::TextSelection& s) {
                         return text_input::press_select(s, true, *spans, point_of(e.position),
                                                         e.click_count, span_text);
                       });
                     })
      .on_mouse_move([spans, update](const korvo_ui::MouseMoveEvent& e, korvo_ui::EventContext&) {
        // Plain hovering leaves the selection alone; only a move with the button held extends it.
        if (!e.dragging() || !update) return;
        update([&](text_input::TextSelection& s) {
          return text_input::drag_select(s, true, *spans, point_of(e.position));
        });
      })
      .on_mouse_up(korvo_ui::MouseButton::Left,
                   [update](const korvo_ui::MouseUpEvent&, korvo_ui::EventContext&) {
                     if (!update) return;
                     update([](text_input::TextSelection& s) {
                       return text_input::end_text_drag(s, true);
                     });
                   });
}

Element render_review(const ReviewInputs& in) {
  if (!in.rendered || !in.surface || !in.selection) return div();
  if (in.rendered->blocks.empty() && in.rendered->rows.empty())
    return style::centered_notice_static("This file is empty", in.look.theme, in.appearance);
  MdSurface& surface = *in.surface;
  // Emptied before the list builds its rows, which register their spans anew; spans left from the
  // last frame would answer for text that has moved or gone.
  surface.spans->clear_spans();
  // Reset only when the count differs, so an unchanged document keeps its list state from frame to
  // frame.
  if (surface.list.item_count() != in.rendered->rows.size())
    surface.list.reset(in.rendered->rows.size());
  const std::shared_ptr<const files::RenderedMarkdown> rendered = in.rendered;
  // Worked out once per frame and shared: the rows receive a plain pointer, and the list's
  // callback holds the owner that keeps it valid.
  const auto selection = std::make_shared<const std::optional<text_input::MdSelection>>(
      shown_selection(*in.selection, rgba_of(in.look.theme.selection_bg)));
  const std::shared_ptr<text_input::SpanRegistry> spans = surface.spans;
  const auto update = in.update_selection;
  Element root = div().id(std::string(in.id)).size_full().min_h(px(0));
  return with_selection_handlers(std::move(root), spans, span_text_of(rendered), update)
      .child(korvo_ui::list(surface.list, [in, selection](std::size_t i, korvo_ui::Window&) {
               return render_row(in, i, selection.get());
             }).size_full());
}

}  // namespace korvo::gui::md_view
