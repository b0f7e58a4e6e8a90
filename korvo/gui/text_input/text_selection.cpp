/*
 * Carries one TextSelection through press, drag and release, using hit_test to turn a pointer
 * position into a block and offset. A press sets both ends and decides whether a drag may follow;
 * a drag then changes only the head, and a release ends it. With shows_text false, each function
 * returns before touching the selection.
 */
#include "korvo/gui/text_input/text_selection.h"

#include <utility>

namespace korvo::gui::text_input {

bool press_select(TextSelection& selection, bool shows_text, const SpanRegistry& registry,
                  PointF point, int clicks, const BlockText& text_of) {
  if (!shows_text) return false;
  const std::optional<MdPoint> hit = hit_test(registry, point, /*clamp=*/false);
  if (!hit) {
    selection.active = false;
    selection.dragging = false;
    return true;
  }
  const std::optional<std::string_view> text = text_of ? text_of(hit->block) : std::nullopt;
  // Both ends start at the hit offset, so a missing text leaves a caret whatever the click count.
  std::pair<std::size_t, std::size_t> range{hit->offset, hit->offset};
  if (clicks == 2 && text) {
    range = word_bounds(*text, hit->offset);
  } else if (clicks >= 3 && text) {
    range = {0, text->size()};
  }
  selection.active = true;
  selection.anchor = MdPoint{hit->block, range.first};
  selection.head = MdPoint{hit->block, range.second};
  // A word or block selection stays as it is while the pointer moves.
  selection.dragging = clicks < 2;
  return true;
}

bool drag_select(TextSelection& selection, bool shows_text, const SpanRegistry& registry,
                 PointF point) {
  if (!shows_text || !selection.active || !selection.dragging) return false;
  const std::optional<MdPoint> hit = hit_test(registry, point, /*clamp=*/true);
  // Moves that resolve to the current head return false, sparing a redraw.
  if (!hit || *hit == selection.head) return false;
  selection.head = *hit;
  return true;
}

bool end_text_drag(TextSelection& selection, bool shows_text) {
  if (!shows_text || !selection.dragging) return false;
  selection.dragging = false;
  if (selection.anchor == selection.head) selection.active = false;
  return true;
}

}  // namespace korvo::gui::text_input
