// korvo/gui/text_input/text_selection.h — the pointer's selection in a document drawn as
// laid-out text (the Markdown view, and the Files document view in a reading mode): a left press
// places it by its click count, pointer moves extend a single-click one while it drags, and the
// left release ends the drag. The view says whether it shows its document as laid-out text; in
// an editing mode the text field selects instead and these change nothing.
//   if (press_select(doc.selection, shows_text, registry, point, e.click_count, text_of)) cx.notify();
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "korvo/gui/text_input/md_select.h"

namespace korvo::gui::text_input {

struct TextSelection {
  bool active = false;
  MdPoint anchor;
  MdPoint head;
  bool dragging = false;  // pointer moves extend the head
  friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// The text of a laid-out block; none when the view no longer has it.
using BlockText = std::function<std::optional<std::string_view>(BlockKey)>;

// A left press at `point` with `clicks` presses in a row. Nothing under the pointer: the
// selection goes inactive and stops dragging. Else two clicks select the word there
// (word_bounds), three or more the block's whole text, and one (or a block without text) puts a
// caret there that drags. True when the view must redraw, false when it does not show laid-out
// text.
bool press_select(TextSelection& selection, bool shows_text, const SpanRegistry& registry,
                  PointF point, int clicks, const BlockText& text_of);

// A pointer move with the left button held: a dragging selection's head moves to the nearest text
// (hit_test clamped). True when the head moved (redraw).
bool drag_select(TextSelection& selection, bool shows_text, const SpanRegistry& registry,
                 PointF point);

// The left release, over the text or outside it: a dragging selection stops dragging, and one
// whose ends meet goes inactive. True when it was dragging (redraw); false otherwise.
bool end_text_drag(TextSelection& selection, bool shows_text);

}  // namespace korvo::gui::text_input
