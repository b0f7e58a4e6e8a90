// korvo/gui/text_input/md_span_record.h — how a Markdown view registers each selectable text it
// draws: the text and this canvas share a relatively positioned wrapper, the canvas laid over it,
// so in prepaint the canvas's bounds are the text's laid-out bounds; it appends one span to the
// view's registry, in drawing order.
//   wrapper.child(text_element).child(md_span_record(registry, layout, block, base));
#pragma once

#include <cstddef>
#include <memory>

#include "korvo/gui/text_input/md_select.h"
#include "korvo_ui/element.h"

namespace korvo::gui::text_input {

// An absolutely positioned canvas covering its wrapper whose prepaint registers
// {layout, block, base, its bounds} with `registry`.
korvo_ui::Element md_span_record(std::shared_ptr<SpanRegistry> registry,
                                 std::shared_ptr<const SpanLayout> layout, BlockKey block,
                                 std::size_t base);

}  // namespace korvo::gui::text_input
