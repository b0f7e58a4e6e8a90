// korvo/gui/terminal/row_difference.cpp — comparing two display lists of one row segment.
#include "korvo/gui/terminal/row_difference.h"

#include <algorithm>

namespace korvo::gui::terminal {
namespace {

// Everything but the text runs.
bool same_apart_from_texts(const RowDisplayList& a, const RowDisplayList& b) {
  // Comparing the run counts here is what lets changed_spans index both text lists with one loop
  // counter.
  return a.width == b.width && a.height == b.height && a.cell_width == b.cell_width &&
         a.texts.size() == b.texts.size() && a.backgrounds == b.backgrounds &&
         a.selection == b.selection && a.cursor == b.cursor && a.blocks == b.blocks &&
         a.box_rects == b.box_rects && a.strokes == b.strokes && a.left_fill == b.left_fill &&
         a.right_fill == b.right_fill;
}

}  // namespace

std::optional<std::vector<RowSpan>> changed_spans(const RowDisplayList& before,
                                                  const RowDisplayList& after) {
  if (!same_apart_from_texts(before, after)) return std::nullopt;
  std::vector<RowSpan> spans;
  const float cw = after.cell_width;
  for (std::size_t k = 0; k < after.texts.size(); ++k) {
    const TextItem& a = before.texts[k];
    const TextItem& b = after.texts[k];
    if (a.text == b.text) {
      // The letters agree, so what differs is the run's place, colour, mods or kind, which no span
      // of letters can describe.
      if (!(a == b)) return std::nullopt;
      continue;
    }
    // One glyph per cell at the cell's x: the letters alone moved, cell by cell.
    if (!a.ascii || !b.ascii || a.text.size() != b.text.size() || a.column != b.column ||
        a.columns != b.columns || a.left != b.left || a.right != b.right || a.color != b.color ||
        a.mods != b.mods) {
      return std::nullopt;
    }
    // The sizes are equal and the texts differ, so both scans stop inside the strings. "abcde"
    // against "aZcZe" gives from = 1 in the forward scan. The backward scan stops at the second Z,
    // and its distance from rend gives to = 4, one past the last changed letter. With 8 px cells
    // the span is left + 8 to left + 32, unchanged letters between included.
    const auto first = std::mismatch(a.text.begin(), a.text.end(), b.text.begin()).first;
    const auto last = std::mismatch(a.text.rbegin(), a.text.rend(), b.text.rbegin()).first;
    const auto from = static_cast<float>(first - a.text.begin());
    const auto to = static_cast<float>(a.text.rend() - last);
    spans.push_back(RowSpan{b.left + cw * from, b.left + cw * to});
  }
  return spans;
}

}  // namespace korvo::gui::terminal
