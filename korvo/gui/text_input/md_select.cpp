/*
 * Turns a pointer position into a block and byte offset, widens an offset to the word around it,
 * and splits a span's styled runs where a selection begins and ends. Offsets in MdPoint count from
 * the start of the block's text, not the span's: hit_test adds the span's `base` to the layout's
 * index, and highlight_runs subtracts `span_base` again. The functions keep no state between
 * calls.
 */
#include "korvo/gui/text_input/md_select.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

namespace unicode = korvo_client::unicode;

// Right and bottom edges are outside, so where one span ends at y 20 and the next starts there, y
// 20 belongs to the lower one alone.
bool contains(const RectF& r, PointF p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

double squared_distance(const RectF& r, PointF p) {
  const double dx = p.x < r.x ? r.x - p.x : (p.x > r.x + r.width ? p.x - (r.x + r.width) : 0);
  const double dy = p.y < r.y ? r.y - p.y : (p.y > r.y + r.height ? p.y - (r.y + r.height) : 0);
  return dx * dx + dy * dy;
}

struct CharClass {
  bool white_space;
  bool word;
  friend bool operator==(const CharClass&, const CharClass&) = default;
};

CharClass class_of(char32_t c) {
  return {unicode::is_white_space(c), c == U'_' || unicode::is_alphanumeric(c)};
}

}  // namespace

std::optional<MdPoint> hit_test(const SpanRegistry& registry, PointF point, bool clamp) {
  const MdSpan* padding = nullptr;
  std::size_t padding_index = 0;
  for (const MdSpan& span : registry.spans()) {
    // An exact glyph hit returns at once, but a padding hit only waits, since a later span
    // overlapping this one may have a glyph there.
    if (!contains(span.bounds, point)) continue;
    const auto hit = span.layout->index_at({point.x - span.bounds.x, point.y - span.bounds.y});
    if (hit.exact) return MdPoint{span.block, span.base + hit.index};
    if (padding == nullptr) {
      padding = &span;
      padding_index = hit.index;
    }
  }
  if (padding != nullptr) return MdPoint{padding->block, padding->base + padding_index};
  if (!clamp || registry.spans().empty()) return std::nullopt;

  const MdSpan* nearest = nullptr;
  double best = std::numeric_limits<double>::infinity();
  for (const MdSpan& span : registry.spans()) {
    const double d = squared_distance(span.bounds, point);
    if (nearest == nullptr || d < best) {
      nearest = &span;
      best = d;
    }
  }
  const RectF& r = nearest->bounds;
  // std::clamp needs its lower bound not above its upper; the std::max calls below keep to that
  // where assert is compiled out.
  assert(r.width >= 0 && r.height >= 0 && "min <= max");
  const double x = std::clamp(point.x, r.x, r.x + std::max(r.width, 0.0));
  const double y = std::clamp(point.y, r.y, r.y + std::max(r.height, 0.0));
  const auto hit = nearest->layout->index_at({x - r.x, y - r.y});
  return MdPoint{nearest->block, nearest->base + hit.index};
}

std::pair<std::size_t, std::size_t> word_bounds(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  while (offset > 0 && offset < text.size() && !unicode::is_char_boundary(text, offset)) --offset;
  if (text.empty()) return {0, 0};
  // At the end of the text no character follows, so the one before decides: offset 3 in "foo"
  // gives {0, 3}.
  const auto reference = offset < text.size() ? unicode::decode_at(text, offset)
                                              : unicode::decode_before(text, offset);
  const CharClass wanted = class_of(reference.code_point);
  std::size_t start = offset;
  while (start > 0) {
    const auto before = unicode::decode_before(text, start);
    if (class_of(before.code_point) != wanted) break;
    start -= before.length;
  }
  std::size_t end = offset;
  while (end < text.size()) {
    const auto at = unicode::decode_at(text, end);
    if (class_of(at.code_point) != wanted) break;
    end += at.length;
  }
  return {start, end};
}

std::vector<TextRun> highlight_runs(const std::optional<MdSelection>& selection, BlockKey block,
                                    std::size_t span_base, std::size_t span_len,
                                    std::vector<TextRun> runs) {
  if (!selection) return runs;
  const MdPoint& start = std::min(selection->anchor, selection->head);
  const MdPoint& end = std::max(selection->anchor, selection->head);
  if (block < start.block || block > end.block) return runs;
  const std::size_t lo = block == start.block ? start.offset : 0;
  const std::size_t hi = block == end.block ? end.offset : std::numeric_limits<std::size_t>::max();
  if (lo >= hi) return runs;
  const auto shift = [&](std::size_t v) {
    // Subtracts only above the base, as unsigned values would wrap. A selection from 4 to 15 gives
    // 0 and 5 in a span with base 10 and length 10.
    return std::min(v > span_base ? v - span_base : 0, span_len);
  };
  const std::size_t from = shift(lo), to = shift(hi);
  if (from >= to) return runs;

  std::vector<TextRun> out;
  // A selection is one stretch with two edges, and each edge splits at most one run, adding one
  // piece.
  out.reserve(runs.size() + 2);
  std::size_t pos = 0;
  for (const TextRun& run : runs) {
    const std::size_t run_start = pos, run_end = pos + run.length;
    pos = run_end;
    const std::size_t a = std::max(run_start, from), b = std::min(run_end, to);
    if (a >= b) {
      out.push_back(run);
      continue;
    }
    // The pieces' lengths add up to the run's, so later runs keep their place: with 4 to 10
    // selected, runs of 6 and 4 become 4, 2 and 4.
    if (a > run_start) out.push_back({a - run_start, run.style, run.background});
    out.push_back({b - a, run.style, selection->highlight});
    if (run_end > b) out.push_back({run_end - b, run.style, run.background});
  }
  return out;
}

}  // namespace korvo::gui::text_input
